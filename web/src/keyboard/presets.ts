// The names and list changes of the keyboard's presets.
import type { DevicePreset } from '../client/types';
import { timestamp_text } from '../device/lists';

/** "preset-" and the local date and time without leading zeros: preset-2025-2-3-9-5. */
export function preset_name(now: Date = new Date()): string {
  return `preset-${timestamp_text(now)}`;
}

/** Gives every preset with this id the new name; an empty name changes nothing. Answers whether it did. */
export function rename_presets(presets: DevicePreset[], id: string, name: string): boolean {
  if (name === '') return false;
  for (const preset of presets) if (preset.id === id) preset.name = name;
  return true;
}
