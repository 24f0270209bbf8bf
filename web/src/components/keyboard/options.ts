// The choices of the keyboard's select controls, in the current language.
import { OnOff } from '../../device/on_off';
import { t } from '../../i18n';

export const on_off_options = () => [
  { label: t('on'), value: OnOff.On },
  { label: t('off'), value: OnOff.Off },
];

/** The filter levels 0 to 3. */
export const filter_options = () => [
  { label: t('off'), value: 0 },
  { label: t('low'), value: 1 },
  { label: t('high'), value: 2 },
  { label: t('latency_enjoyer'), value: 3 },
];
