// Calibrating selected keys of the 64-key keyboard and following each key's progress.
import { calibration_key_kb, get_key_calibrate_status_kb } from '../client/commands';
import { event_bus } from '../event_bus';
import { useDeviceStore } from '../stores/device';
import { useKeyboardStore } from '../stores/keyboard';
import { poll } from './timing';

export const CALIBRATION_POLL_MS = 100;

/**
 * Has the keyboard calibrate the selected keys, then follows them until all report calibrated. A
 * refused request breaks the connection and leaves the keys as they were. While a request is
 * unanswered a further one is not sent (a double click); once it is answered, other keys may be
 * calibrated beside the first.
 */
export async function calibrate_selected(): Promise<void> {
  const keyboard = useKeyboardStore();
  const keys = keyboard.selectedKeys();
  if (keys.length === 0 || keyboard.calibration_requested) return;
  keyboard.calibration_requested = true;
  try {
    await calibration_key_kb(keys);
  } catch (e) {
    event_bus.emit('connection-broke', e);
    return;
  } finally {
    keyboard.calibration_requested = false;
  }
  for (const i of keys) {
    keyboard.keyVarsRefs[i].isSelected = false;
    keyboard.keyCalibrateRefs[i].isCalibrating = true;
    keyboard.keyCalibrateRefs[i].isCalibrated = false;
  }
  // The travel panel works on the keys shown as selected.
  event_bus.emit('key-select');
  follow_calibration(keys);
}

/**
 * Reads the calibration flags every 100 ms and marks each of `keys` calibrated once its flag is
 * true; stops when all are. A tick does nothing while no 64-key keyboard is connected or while the
 * previous read still waits. A failed read stops the poll and breaks the connection; one that fails
 * because the connection was dropped meanwhile is let go, and the poll waits for the next keyboard.
 * The poll outlives the page. Answers the function that stops it.
 */
export function follow_calibration(keys: readonly number[]): () => void {
  const device = useDeviceStore();
  const keyboard = useKeyboardStore();
  const status = poll(CALIBRATION_POLL_MS, async (status) => {
    if (!device.connected || !device.is_tamsel) return;
    let flags: boolean[];
    try {
      flags = await get_key_calibrate_status_kb();
    } catch (e) {
      if (!status.stopped && device.connected) {
        status.stop();
        event_bus.emit('connection-broke', e);
      }
      return;
    }
    if (status.stopped) return;
    let done = 0;
    for (const i of keys) {
      if (flags[i] !== true) continue;
      keyboard.keyCalibrateRefs[i].isCalibrated = true;
      keyboard.keyCalibrateRefs[i].isCalibrating = false;
      done++;
    }
    if (done === keys.length) status.stop();
  });
  return () => status.stop();
}
