// The preset dialog: the rename being typed and the actions, one at a time.
import { useMessage } from 'naive-ui';
import { ref } from 'vue';
import type { DevicePreset } from '../client/types';
import type { KeyboardPage } from '../flows/keyboard_page';
import { one_at_a_time } from '../flows/one_at_a_time';
import {
  apply_preset,
  delete_preset,
  export_preset,
  import_preset,
  rename_preset,
  save_current_preset,
} from '../flows/presets';
import { useMainStore } from '../stores/main';

export const PRESET_NAME_MAX = 30;

/** `close` closes the dialog after a preset was applied. */
export function usePresets(page: KeyboardPage, close: () => void) {
  const main = useMainStore();
  const message = useMessage();
  const report = (text: string) => void message.error(text);
  /** The position of the preset being renamed, or null. */
  const renaming = ref<number | null>(null);
  const new_name = ref('');
  const { busy, run } = one_at_a_time();

  function close_rename(): void {
    renaming.value = null;
    new_name.value = '';
  }

  return {
    main,
    renaming,
    new_name,
    busy,
    save_current: () => run(() => save_current_preset(report)),
    import_file: () => run(() => import_preset(report)),
    export_file: (preset: DevicePreset) => run(() => export_preset(preset, report)),
    apply: (position: number) =>
      run(async () => {
        const preset = main.presets[position];
        if (position === renaming.value || !preset) return;
        if (await apply_preset(page, preset, report)) close();
      }),
    start_rename: (position: number) => {
      renaming.value = position;
      new_name.value = main.presets[position]?.name ?? '';
    },
    confirm_rename: () => {
      const preset = renaming.value === null ? undefined : main.presets[renaming.value];
      const name = new_name.value;
      close_rename();
      if (preset) void rename_preset(preset.id, name, report);
    },
    remove: (position: number) => {
      const open = renaming.value;
      if (open === position) close_rename();
      else if (open !== null && position < open) renaming.value = open - 1;
      void delete_preset(position, report);
    },
  };
}
