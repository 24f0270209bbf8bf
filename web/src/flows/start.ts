// The start of the interface, run once the root component is mounted, and the device poll.
import type { Ref } from 'vue';
import { get_theme, refresh_devices } from '../client/commands';
import { FAMILIES, type Family } from '../device/families';
import { event_bus } from '../event_bus';
import { currentWindow, type Theme } from '../platform';
import { useMainStore } from '../stores/main';
import { t } from '../i18n';
import { NORMAL_SIZE } from './connection';
import { check_for_update } from './update_check';
import { without_waiting } from './timing';

export const DEVICE_POLL_MS = 1000;

/** The order in which the supported-firmware lists are read; the v3 pad has none. */
const FIRMWARE_LIST_ORDER: readonly Family[] = ['4k', '3k', '21se', 'kb'];

async function follow_theme(theme: Ref<Theme>): Promise<void> {
  const read = async () => {
    try {
      theme.value = await get_theme();
    } catch (e) {
      console.warn('the theme could not be read:', e);
    }
  };
  await read();
  currentWindow.onThemeChanged(() => void read());
}

/**
 * Settings, update check, theme, window, supported firmware, device list, poll. A step that fails is
 * reported on the console and the start goes on: the window is always sized and shown.
 */
export async function start(theme: Ref<Theme>): Promise<void> {
  const main = useMainStore();
  try {
    await main.load();
  } catch (e) {
    console.warn('the settings could not be read:', e);
  }
  try {
    await main.save();
  } catch (e) {
    console.warn('the settings could not be written:', e);
  }
  main.status_str = t('device_disconnected');
  void check_for_update();
  await follow_theme(theme);
  without_waiting(currentWindow.setSize(NORMAL_SIZE.width, NORMAL_SIZE.height), 'sizing the window');
  try {
    await currentWindow.show();
  } catch (e) {
    console.error('the window could not be shown:', e);
  }
  for (const family of FIRMWARE_LIST_ORDER) {
    const entry = FAMILIES.find((f) => f.family === family)!;
    try {
      main.firmware_versions[entry.device_name] = await entry.get_firmware_versions();
    } catch (e) {
      console.warn(`the supported firmware of ${entry.device_name} could not be read:`, e);
    }
  }
  event_bus.emit('refresh-device-list');
  start_device_poll();
}

/**
 * Asks the program every second whether the attached devices changed, and has the list reloaded
 * when they did. A tick is skipped while the previous request still waits; a failed request is
 * dropped. Answers the function that stops the poll.
 */
export function start_device_poll(): () => void {
  const main = useMainStore();
  const timer = setInterval(async () => {
    if (main.refreshing_devices) return;
    main.refreshing_devices = true;
    try {
      if (await refresh_devices()) event_bus.emit('refresh-device-list');
    } catch {
      // dropped; the next tick asks again
    } finally {
      main.refreshing_devices = false;
    }
  }, DEVICE_POLL_MS);
  return () => clearInterval(timer);
}
