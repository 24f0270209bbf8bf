// The device list and the connection: reloading the list, connecting an entry, and dropping the
// connection when it breaks.
import { connect_device, device_list } from '../client/commands';
import { error_text } from '../client/error_text';
import type { DeviceInfoSerdi } from '../client/types';
import { family_entry } from '../device/families';
import { event_bus } from '../event_bus';
import { arrays_equal } from '../keys/key_text';
import { currentWindow } from '../platform';
import { DEVICE_PAGE_URL } from '../settings';
import { useDeviceStore } from '../stores/device';
import { useMainStore } from '../stores/main';
import { t } from '../i18n';
import { show_busy, show_device_not_found, show_status } from './status';
import { without_waiting } from './timing';
import { warning_question, type Ui } from './ui';

export const NORMAL_SIZE = { width: 800, height: 600 } as const;
export const KEYBOARD_SIZE = { width: 1200, height: 750 } as const;

function same_device(a: DeviceInfoSerdi, b: DeviceInfoSerdi): boolean {
  return a.product_id === b.product_id && a.vendor_id === b.vendor_id && arrays_equal(a.path, b.path);
}

/** Reloads the device list; a kept device that is no longer listed breaks the connection. */
export async function reload_device_list(): Promise<void> {
  const main = useMainStore();
  const device = useDeviceStore();
  if (main.refreshing_device_list) return;
  main.refreshing_device_list = true;
  try {
    main.device_list = await device_list();
    const kept = device.device_hid_info;
    if (kept && !main.device_list.some((entry) => same_device(entry, kept))) {
      event_bus.emit('connection-broke', { type: 'device_disconnected' });
    }
  } catch (e) {
    // The previous list stays; the next change of the attached devices reloads it again.
    console.warn('the device list could not be read:', e);
  } finally {
    main.refreshing_device_list = false;
  }
}

function is_unreadable_config(e: unknown): boolean {
  const failure = e as { type?: unknown; data?: unknown } | null;
  return failure?.type === 'brinvex' && failure.data === 'config_cbor_parse_failed';
}

/** Connects a listed device and reads it; any failed command breaks the connection. */
export async function connect(entry: DeviceInfoSerdi, ui: Ui): Promise<void> {
  const main = useMainStore();
  const device = useDeviceStore();
  show_busy('connecting');
  try {
    if (!(await connect_device(entry))) {
      show_device_not_found();
      return;
    }
    device.device_hid_info = entry;
    const family = family_entry(entry.device_name);
    const supported = main.firmware_versions[entry.device_name];
    if (!family || !supported) {
      show_status('error', 'unknown_device');
      return;
    }
    const info = await family.get_device_info();
    device.device_info = info;
    if (main.version_info !== undefined) main.latest_firmware_download_url = DEVICE_PAGE_URL;
    if (!supported.includes(info.version) && !main.developer_mode) {
      main.need_update_firmware = true;
      show_status('error', 'bad_firmware_version', { version: info.version });
      return;
    }
    await device.get_status();
    const status = device.device_status;
    if (main.developer_mode) {
      try {
        device.raw_config = await family.get_raw_config();
      } catch (e) {
        if (!is_unreadable_config(e)) throw e;
        device.raw_config = t('unsupported_config');
      }
    } else {
      if (status && !status.key) await family.write_default_key_config();
      if (status?.light === false) await family.write_default_light_config?.();
      await device.read_config();
    }
    show_status('success', 'connected_device', { version: info.version });
    device.connected = true;
    if (device.is_tamsel && !main.developer_mode) {
      without_waiting(currentWindow.setSize(KEYBOARD_SIZE.width, KEYBOARD_SIZE.height), 'sizing the window');
    }
    if (status?.hall === false && !main.developer_mode) offer_calibration(ui);
  } catch (e) {
    event_bus.emit('connection-broke', e);
  }
}

function offer_calibration(ui: Ui): void {
  if (useDeviceStore().is_tamsel) {
    ui.warn(t('device_cali_suggest'));
    return;
  }
  without_waiting(
    ui.ask(warning_question('device_cali_warn')).then((yes) => {
      if (yes) event_bus.emit('calibration-key');
    }),
    'the calibration question',
  );
}

/** Drops the connection, the developer mode and the upload mode; shows the failure when there is one. */
export function connection_broke(e: unknown): void {
  const main = useMainStore();
  if (e !== null && e !== undefined) {
    const text = error_text(t, e);
    show_status('error', 'connection_broke', { e: text });
    console.error(`the connection broke: ${text}`);
  }
  useDeviceStore().disconnect();
  main.iap_connected = false;
  main.developer_mode = false;
  without_waiting(currentWindow.setSize(NORMAL_SIZE.width, NORMAL_SIZE.height), 'sizing the window');
}

/** Whether the entry's firmware version is one the program supports for its device name. */
export function is_supported(entry: DeviceInfoSerdi, firmware_versions: Record<string, string[]>): boolean {
  return firmware_versions[entry.device_name]?.includes(entry.firmware_version) ?? false;
}

export function is_boot_loader(entry: DeviceInfoSerdi): boolean {
  return entry.firmware_version === 'IAP';
}
