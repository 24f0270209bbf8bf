// Travel values so small that a synchronisation writes them but asks the user to check the device
// before saving. All values are compared in the interface's units.
import type { DeviceKb, Key21se, Key3k, Key4k } from '../client/types';

interface Travel {
  dead_zone: number;
  press_percentage: number;
  release_percentage: number;
}

const PAD_LIMITS: Travel = { dead_zone: 5, press_percentage: 3, release_percentage: 3 };
const KEYBOARD_LIMITS: Travel = { dead_zone: 3, press_percentage: 2, release_percentage: 2 };

function any_below(keys: readonly Travel[], limits: Travel): boolean {
  return keys.some(
    (k) =>
      k.dead_zone < limits.dead_zone ||
      k.press_percentage < limits.press_percentage ||
      k.release_percentage < limits.release_percentage,
  );
}

/** The SE v2 side button and the SE v2.1 plain keys have no travel and are not looked at. */
export const needs_check = {
  '4k': (config: Key4k) => any_below(config.keys, PAD_LIMITS),
  '3k': (config: Key3k) => any_below(config.keys, PAD_LIMITS),
  '21se': (config: Key21se) => any_below(config.hall_keys, PAD_LIMITS),
  kb: (config: DeviceKb) => any_below(config.keys, KEYBOARD_LIMITS),
};
