// The one look-up of the interface's texts outside templates: a message key in the current language,
// with its placeholders filled.
import { i18n } from './i18n';

type Lookup = (key: string, values?: Record<string, unknown>) => string;

export function translate(key: string, values?: Record<string, unknown>): string {
  const t = i18n.global.t as unknown as Lookup;
  return values ? t(key, values) : t(key);
}
