// The keyboard's presets: saving the shown configuration as one, applying one to it, files, the
// list's changes. The list lives in the main store and is written to its store file after every
// change. A failure is reported through `report` with its error text and changes nothing.
import { gen_preset_kb, load_preset_from_file, load_preset_kb, save_preset_to_file } from '../client/commands';
import { error_text } from '../client/error_text';
import type { DevicePreset } from '../client/types';
import { json_copy } from '../device/json_copy';
import { t } from '../i18n';
import { preset_name, rename_presets } from '../keyboard/presets';
import { useDeviceStore } from '../stores/device';
import { useKeyboardStore } from '../stores/keyboard';
import { useMainStore } from '../stores/main';
import { refresh, type KeyboardPage } from './keyboard_page';

/** Shows a failure to the user. */
export type Report = (text: string) => void;

async function persist(report: Report): Promise<void> {
  try {
    await useMainStore().save();
  } catch (e) {
    report(error_text(t, e));
  }
}

/** Makes a preset of the shown configuration, named after the local time, and appends it. */
export async function save_current_preset(report: Report, now: Date = new Date()): Promise<void> {
  const device = useDeviceStore();
  let preset: DevicePreset;
  try {
    const sent = device.store_key_config_tamsel();
    preset = await gen_preset_kb(preset_name(now), sent);
    device.extract_key_config_tamsel(sent);
  } catch (e) {
    report(error_text(t, e));
    return;
  }
  useMainStore().presets.push(preset);
  await persist(report);
}

/** Appends the preset of a file the user picks; a cancelled or unreadable choice adds nothing. */
export async function import_preset(report: Report): Promise<void> {
  let preset: DevicePreset | null;
  try {
    preset = await load_preset_from_file();
  } catch (e) {
    report(error_text(t, e));
    return;
  }
  if (preset === null || preset === undefined) return;
  useMainStore().presets.push(preset);
  await persist(report);
}

/**
 * Applies a preset's key settings and layers to the shown configuration; the keyboard gets them with
 * the next sync. Answers whether it was applied.
 */
export async function apply_preset(page: KeyboardPage, preset: DevicePreset, report: Report): Promise<boolean> {
  const device = useDeviceStore();
  try {
    const sent = device.store_key_config_tamsel();
    device.extract_key_config_tamsel(await load_preset_kb(sent, json_copy(preset)));
  } catch (e) {
    report(error_text(t, e));
    return false;
  }
  refresh(page);
  useKeyboardStore().selectAllKey(false);
  page.settings = null;
  return true;
}

/** Writes a preset to a file the user picks. */
export async function export_preset(preset: DevicePreset, report: Report): Promise<void> {
  try {
    await save_preset_to_file(json_copy(preset));
  } catch (e) {
    report(error_text(t, e));
  }
}

/** Renames every preset with this id; an empty name keeps the old one. */
export async function rename_preset(id: string, name: string, report: Report): Promise<void> {
  if (rename_presets(useMainStore().presets, id, name)) await persist(report);
}

/** Removes the preset at `position` from the list. */
export async function delete_preset(position: number, report: Report): Promise<void> {
  const presets = useMainStore().presets;
  if (position < 0 || position >= presets.length) return;
  presets.splice(position, 1);
  await persist(report);
}
