// The choices of the small pads' selects, in the current language.
import { MODE_LABELS, type LightingMode } from '../../device/lighting_modes';
import { t } from '../../i18n';

export { on_off_options } from '../keyboard/options';

export const mode_options = (modes: readonly LightingMode[]) => modes.map((m) => ({ label: t(MODE_LABELS[m] ?? ''), value: m }));

/** An input's edit; an emptied input changes nothing and shows its value again when it loses focus. */
export const unless_empty = (set: (value: number) => void) => (value: number | null) => {
  if (value !== null) set(value);
};
