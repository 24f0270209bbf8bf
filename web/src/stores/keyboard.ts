// The 64-key keyboard page's view state: the mode, and per key its selection, calibration marks,
// live values and the binding drawn on it. It lives for the whole run, across connections.
import { defineStore } from 'pinia';
import { reactive, ref } from 'vue';
import { get_debug_value_kb, get_key_calibrate_status_kb, get_keystates_kb } from '../client/commands';
import type { KeyValue } from '../client/types';
import { event_bus } from '../event_bus';
import { KEY_COUNT } from '../keyboard/layout';

/** 0 travel settings, 1 bindings, 2 calibration, 3 live values, 4 device settings. */
export type KeyboardMode = 0 | 1 | 2 | 3 | 4;

export const KEY_STATE_PRESSED = 0;
export const KEY_STATE_CALIBRATING = 2;

export interface KeyCalibrateRef {
  isCalibrated: boolean;
  isCalibrating: boolean;
}

export interface KeyDebugRef {
  hallValue: number;
  hallValuePercentage: number;
  isPressed: boolean;
}

export interface KeyVarsRef {
  isSelected: boolean;
}

const per_key = <T>(make: () => T): T[] => Array.from({ length: KEY_COUNT }, make);

export const useKeyboardStore = defineStore('keyboard', () => {
  const mode = ref<KeyboardMode>(0);
  const keyCalibrateRefs = reactive(per_key<KeyCalibrateRef>(() => ({ isCalibrated: false, isCalibrating: false })));
  const keyDebugRefs = reactive(
    per_key<KeyDebugRef>(() => ({ hallValue: 0, hallValuePercentage: 0, isPressed: false })),
  );
  const keyVarsRefs = reactive(per_key<KeyVarsRef>(() => ({ isSelected: false })));
  const showkeys = ref<KeyValue[]>(per_key<KeyValue>(() => ({ t: 'None' })));
  /** A request to calibrate keys is out and not yet answered. */
  const calibration_requested = ref(false);

  function selectAllKey(flag: boolean): void {
    for (const key of keyVarsRefs) key.isSelected = flag;
    event_bus.emit('key-select');
  }

  function selectReverse(): void {
    for (const key of keyVarsRefs) key.isSelected = !key.isSelected;
    event_bus.emit('key-select');
  }

  function isSelectAble(): boolean {
    return mode.value === 0 || mode.value === 2;
  }

  /** Indices of the selected keys, ascending. */
  function selectedKeys(): number[] {
    return keyVarsRefs.flatMap((key, i) => (key.isSelected ? [i] : []));
  }

  /**
   * Reads the calibration marks (mode 2) or the live values (mode 3) of every key from the keyboard;
   * other modes read nothing. A failed command fails the call.
   */
  async function updateKey(): Promise<void> {
    if (mode.value === 2) {
      const states = await get_keystates_kb();
      const calibrated = await get_key_calibrate_status_kb();
      keyCalibrateRefs.forEach((key, i) => {
        key.isCalibrated = calibrated[i] === true;
        key.isCalibrating = states[i] === KEY_STATE_CALIBRATING;
      });
    } else if (mode.value === 3) {
      const records = await get_debug_value_kb();
      keyDebugRefs.forEach((key, i) => {
        const record = records[i];
        if (!record) return;
        key.hallValue = record.adc_value;
        key.hallValuePercentage = record.press_percentage;
        key.isPressed = record.key_state === KEY_STATE_PRESSED;
      });
    }
  }

  return {
    mode,
    keyCalibrateRefs,
    keyDebugRefs,
    keyVarsRefs,
    showkeys,
    calibration_requested,
    selectAllKey,
    selectReverse,
    isSelectAble,
    selectedKeys,
    updateKey,
  };
});
