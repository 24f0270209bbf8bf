// The ways into firmware-update mode: the 4-key pad is erased and reached through its boot loader;
// the 64-key keyboard's firmware is written by the external updater.
import { connect_device, connect_iap, erase_firmware_4k, update_firmware_call } from '../client/commands';
import type { DeviceInfoSerdi } from '../client/types';
import { event_bus } from '../event_bus';
import { osType } from '../platform';
import { useDeviceStore } from '../stores/device';
import { useMainStore } from '../stores/main';
import { show_busy, show_device_not_found, show_status } from './status';
import { delay, without_waiting } from './timing';
import { warning_question, type Ui } from './ui';

const PAD = 'Brinvex';
const KEYBOARD = 'Tamsel';
export const ERASE_TO_BOOT_LOADER_MS = 1000;
export const BOOT_LOADER_SETTLE_MS = 300;

function enter_upload_mode(): void {
  const main = useMainStore();
  main.developer_mode = true;
  main.iap_connected = true;
  show_status('warning', 'iap_connected');
}

/** Asks before erasing the connected 4-key pad; on yes erases it and opens its boot loader. */
async function offer_erase(ui: Ui): Promise<void> {
  if (!(await ui.ask(warning_question('device_update_warn')))) {
    show_status('default', 'device_disconnected');
    return;
  }
  await erase_firmware_4k();
  await delay(ERASE_TO_BOOT_LOADER_MS);
  await connect_iap();
  enter_upload_mode();
}

/**
 * Opens a listed entry with the header busy, then goes on with `opened`; a device that cannot be
 * opened shows "Device not found" as the reason, a failed command breaks the connection.
 */
async function open_listed(entry: DeviceInfoSerdi, opened: () => Promise<void>): Promise<void> {
  show_busy('connecting');
  try {
    if (!(await connect_device(entry))) {
      show_device_not_found();
      return;
    }
    await opened();
  } catch (e) {
    event_bus.emit('connection-broke', e);
  }
}

/** The list's "Firmware Update" on a 4-key pad whose firmware is not supported. */
export async function update_listed_pad(entry: DeviceInfoSerdi, ui: Ui): Promise<void> {
  if (entry.device_name !== PAD) {
    show_status('error', 'device_not_support');
    return;
  }
  await open_listed(entry, () => offer_erase(ui));
}

/** The list's "Continue upgrade" on a boot loader waiting for firmware. */
export async function continue_upgrade(entry: DeviceInfoSerdi): Promise<void> {
  if (entry.device_name === KEYBOARD) {
    if (osType() === 'windows') without_waiting(update_firmware_call(), 'starting the firmware updater');
    else show_status('error', 'unsupported_platform');
    return;
  }
  if (entry.device_name !== PAD) {
    show_status('error', 'device_not_support');
    return;
  }
  await open_listed(entry, async () => {
    await delay(BOOT_LOADER_SETTLE_MS);
    enter_upload_mode();
  });
}

/** The header's "Firmware Update" in developer mode with nothing connected. */
export async function update_from_header(ui: Ui): Promise<void> {
  const main = useMainStore();
  show_busy('connecting');
  try {
    await connect_iap();
    main.iap_connected = true;
    show_status('warning', 'iap_connected');
    return;
  } catch {
    // No pad waits in its boot loader: look for a pad to erase.
    main.iap_connected = false;
  }
  try {
    const found = await useDeviceStore().try_connect();
    if (!found) {
      show_device_not_found();
      return;
    }
    if (found !== '4k') {
      show_status('error', 'device_not_support');
      return;
    }
    await offer_erase(ui);
  } catch (e) {
    event_bus.emit('connection-broke', e);
  }
}
