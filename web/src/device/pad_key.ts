// The key part of the three small pads between interface and device units. What differs between the
// families is data: where their key lists are, the unit of their debounce time, their flags.
import type { Key21se, Key3k, Key4k } from '../client/types';
import { json_copy } from './json_copy';
import { from_device_keys, to_device_keys } from './key_list';
import type { FlagMirror, Mirrors } from './mirrors';
import { is_on, on_off } from './on_off';

export type PadKey = Key4k | Key3k | Key21se;

export interface PadKeyTraits<K extends PadKey> {
  /** Device units per millisecond of debounce time. */
  debounce_per_ms: number;
  /** Flags whose mirror has the same name as the device field. */
  flags: readonly (FlagMirror & keyof K)[];
  /** Replaces every key list of `config` with `f` of it. */
  map_key_lists(config: K, f: (codes: number[]) => number[]): void;
}

export const KEY_4K: PadKeyTraits<Key4k> = {
  debounce_per_ms: 8,
  flags: ['continuous_report', 'kalman_filter', 'enable_hs'],
  map_key_lists(config, f) {
    for (const key of config.keys) key.key_data = f(key.key_data);
  },
};

export const KEY_3K: PadKeyTraits<Key3k> = {
  debounce_per_ms: 1,
  flags: ['continuous_report', 'kalman_filter'],
  map_key_lists(config, f) {
    for (const key of config.keys) key.key_data = f(key.key_data);
    config.side_btn = f(config.side_btn);
  },
};

export const KEY_21SE: PadKeyTraits<Key21se> = {
  debounce_per_ms: 8,
  flags: ['continuous_report', 'kalman_filter'],
  map_key_lists(config, f) {
    for (const key of config.hall_keys) key.key_data = f(key.key_data);
    for (const key of config.normal_keys) key.key_data = f(key.key_data);
  },
};

/** A device-unit copy of `config` with the mirrored values; `config` itself is not changed. */
export function store_pad_key<K extends PadKey>(traits: PadKeyTraits<K>, config: K, mirrors: Mirrors): K {
  const copy = json_copy(config);
  traits.map_key_lists(copy, to_device_keys);
  copy.jitters_elimination_time = Math.round(mirrors.jitters_elimination_time * traits.debounce_per_ms);
  const flags = copy as unknown as Record<FlagMirror, boolean>;
  for (const flag of traits.flags) flags[flag] = is_on(mirrors[flag]);
  return copy;
}

/** The interface-unit copy of a device's key part, and the mirrored values it holds. */
export function extract_pad_key<K extends PadKey>(
  traits: PadKeyTraits<K>,
  device: K,
): { config: K; mirrors: Partial<Mirrors> } {
  const config = json_copy(device);
  traits.map_key_lists(config, from_device_keys);
  const mirrors: Partial<Mirrors> = {
    jitters_elimination_time: device.jitters_elimination_time / traits.debounce_per_ms,
  };
  const flags = device as unknown as Record<FlagMirror, boolean>;
  for (const flag of traits.flags) mirrors[flag] = on_off(flags[flag]);
  return { config, mirrors };
}
