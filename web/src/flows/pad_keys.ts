// The key area of a small-pad page: choosing a cap, binding it by key capture on the second click,
// the travel values of the selected key and "Apply to all keys".
import type { PadKeyConfig } from '../client/types';
import type { PadKey } from '../device/pad_key';
import { keys_text } from '../keys/key_text';
import type { Cap, PadPageFamily } from './pad_families';

export type TravelField = 'dead_zone' | 'press_percentage' | 'release_percentage';
export const TRAVEL_FIELDS: readonly TravelField[] = ['dead_zone', 'press_percentage', 'release_percentage'];

export function same_cap(a: Cap | null, b: Cap): boolean {
  return a !== null && a.kind === b.kind && a.index === b.index;
}

/** A cap's label: the one key it sends, " ... " for several, "无" for none. */
export function cap_label(codes: readonly number[]): string {
  return codes.length > 1 ? ' ... ' : keys_text(codes);
}

/**
 * A click on a cap: the first selects it (nothing ever deselects), a click on the selected cap
 * starts capture for it. Selecting a cap without travel asks for the second click.
 */
export function click_cap(selected: Cap | null, cap: Cap): 'selected' | 'selected_without_travel' | 'capture' {
  if (same_cap(selected, cap)) return 'capture';
  return cap.kind === 'main' ? 'selected' : 'selected_without_travel';
}

/** The codes of `cap`, or an empty list when the configuration has no such cap. */
export function codes_of(f: PadPageFamily, config: PadKey | undefined, cap: Cap): number[] {
  return (config && f.binding(config, cap)?.get()) ?? [];
}

/** The selected key's travel values; none while no key with travel is selected. */
export function travel_key(f: PadPageFamily, config: PadKey | undefined, selected: Cap | null): PadKeyConfig | undefined {
  if (!config || selected?.kind !== 'main') return undefined;
  return f.travel_keys(config)[selected.index];
}

/**
 * An edit of a travel input. An emptied input changes nothing, so the field takes back its value
 * when it loses focus: the program refuses a configuration with an empty value and a sync with one
 * would drop the connection.
 */
export function set_travel(key: PadKeyConfig, field: TravelField, value: number | null): void {
  if (value === null || !Number.isFinite(value)) return;
  key[field] = value;
}

/** Copies the selected key's travel values to the family's other travel keys; false with none selected. */
export function apply_to_all(f: PadPageFamily, config: PadKey | undefined, selected: Cap | null): boolean {
  const from = travel_key(f, config, selected);
  if (!config || !from) return false;
  for (const key of f.travel_keys(config)) {
    for (const field of TRAVEL_FIELDS) key[field] = from[field];
  }
  return true;
}

/** The whole binding of the selected cap, shown under the keys only when its cap reads " ... ". */
export function whole_binding(f: PadPageFamily, config: PadKey | undefined, selected: Cap | null): string | undefined {
  if (selected === null) return undefined;
  const codes = codes_of(f, config, selected);
  return codes.length > 1 ? keys_text(codes) : undefined;
}
