// The travel settings of the selected keys: the panel shows the most frequent value of each field
// among them, and an edit copies the panel's four values to every selected key.
import type { RtKeyConfig } from '../client/types';
import { most_frequent } from '../device/lists';

export const TRAVEL_FIELDS = ['press_percentage', 'release_percentage', 'dead_zone', 'release_dead_zone'] as const;
export type TravelField = (typeof TRAVEL_FIELDS)[number];

/** What the travel panel edits; `rt_enabled` is carried along and never used. */
export interface TravelSettings extends Record<TravelField, number> {
  rt_enabled: boolean;
}

/** The selection's settings: null for no selection, else the most frequent value of each field. */
export function selection_settings(keys: readonly RtKeyConfig[], selection: readonly number[]): TravelSettings | null {
  const selected = selection.map((i) => keys[i]).filter((k): k is RtKeyConfig => k !== undefined);
  if (selected.length === 0) return null;
  const settings = { rt_enabled: true } as TravelSettings;
  for (const field of TRAVEL_FIELDS) settings[field] = most_frequent(selected.map((k) => k[field]))!;
  return settings;
}

/** Copies the four travel values to every selected key; `rt_enabled` of the keys stays. */
export function copy_settings(keys: RtKeyConfig[], selection: readonly number[], settings: TravelSettings): void {
  for (const i of selection) {
    const key = keys[i];
    if (!key) continue;
    for (const field of TRAVEL_FIELDS) key[field] = settings[field];
  }
}

/**
 * What a travel cell shows, values as plain numbers in percent (40, 3.5): with rapid trigger the
 * dead zone, then press and release; without it the press value alone.
 */
export function travel_cell_lines(key: RtKeyConfig): string[] {
  if (!key.rt_enabled) return [`${key.press_percentage} ↓ `];
  return [String(key.dead_zone), `${key.press_percentage} ↓ ${key.release_percentage} ↑ `];
}

/**
 * What a travel field's edit from `shown` to `entered` sets: a whole number of percent within
 * [min, max]. A step of the field's buttons or arrow keys (one away from what it shows) goes to the
 * next whole value in its direction, so 3.5 steps to 4 and 3; a typed value is rounded.
 */
export function edited_percent(shown: number, entered: number, min: number, max: number): number {
  let value = Math.round(entered);
  if (Math.abs(entered - shown) === 1) value = entered > shown ? Math.floor(entered) : Math.ceil(entered);
  return Math.min(max, Math.max(min, value));
}
