// What the header's buttons do. Each reports its outcome in the status line; a failed command
// breaks the connection.
import {
  clear_config_21se,
  clear_config_3k,
  erase_firmware_4k,
  erase_firmware_kb,
  reset_device_21se,
  reset_device_3k,
} from '../client/commands';
import { error_text } from '../client/error_text';
import type { Family } from '../device/families';
import { event_bus } from '../event_bus';
import { useDeviceStore } from '../stores/device';
import { useMainStore } from '../stores/main';
import { t } from '../i18n';
import { show_busy, show_status } from './status';
import { delay, without_waiting } from './timing';

export const DEFAULTS_DELAY_MS = 250;

/** Developer "Erase Firmware" (4-key pad, 64-key keyboard) and "Reset Device" (SE pads). */
const DEVELOPER_RESET: Partial<Record<Family, () => Promise<unknown>>> = {
  '4k': erase_firmware_4k,
  kb: erase_firmware_kb,
  '3k': async () => {
    await clear_config_3k();
    await reset_device_3k();
  },
  '21se': async () => {
    await clear_config_21se();
    await reset_device_21se();
  },
};

export function fetch_defaults_later(): void {
  without_waiting(
    delay(DEFAULTS_DELAY_MS).then(() => event_bus.emit('get-default-config')),
    'asking for the default values',
  );
}

export function save_config(): void {
  event_bus.emit('save-config');
  useMainStore().need_check = false;
}

/** Erases or resets the connected device; either way the connection ends. */
export async function erase_or_reset(): Promise<void> {
  const family = useDeviceStore().family;
  const action = family && DEVELOPER_RESET[family];
  if (!action) return;
  try {
    await action();
    event_bus.emit('connection-broke', null);
    show_status('default', 'device_disconnected');
  } catch (e) {
    event_bus.emit('connection-broke', e);
  }
}

/** Writes the edited configuration text to the device. */
export async function sync_raw_config(): Promise<void> {
  show_busy('syncing_config');
  try {
    await useDeviceStore().save_config_raw();
    show_status('success', 'sync_success');
  } catch (e) {
    event_bus.emit('connection-broke', e);
    show_status('error', 'sync_error', { e: error_text(t, e) });
  }
}

export function leave_developer_mode(): void {
  useMainStore().developer_mode = false;
  event_bus.emit('connection-broke', null);
  show_status('default', 'device_disconnected');
}

/** Leaves the upload mode; developer mode stays on. */
export function leave_upload_mode(): void {
  useMainStore().iap_connected = false;
  show_status('default', 'device_disconnected');
}

/** Switches the language from the header's select and writes it to the settings file. */
export function choose_language(code: string): void {
  const main = useMainStore();
  if (!main.setLang(code)) return;
  without_waiting(main.save(), 'saving the settings');
  main.status_str = t('device_disconnected');
}
