import { createI18n } from 'vue-i18n';
import { catalogues } from './catalogue';
import { compileFlatMessage, resolveFlatKey } from './flat_message';
import { FALLBACK_LANGUAGE, START_LANGUAGE, isLanguageCode, type LanguageCode } from './languages';

export { catalogues, type Catalogue, type MessageKey } from './catalogue';
export {
  FALLBACK_LANGUAGE,
  START_LANGUAGE,
  isLanguageCode,
  languageTag,
  languages,
  type Language,
  type LanguageCode,
} from './languages';

export type MessageParams = Readonly<Record<string, string | number>>;
export type MessageTables = Readonly<Record<string, Readonly<Record<string, string>>>>;

// When its resolver finds nothing the library still reads the key straight off the table object;
// tables without a prototype keep keys such as 'toString' or 'constructor' from finding inherited
// members there.
function bareTables(tables: MessageTables): Record<string, Record<string, string>> {
  const out: Record<string, Record<string, string>> = Object.create(null);
  for (const [code, table] of Object.entries(tables)) out[code] = Object.assign(Object.create(null), table);
  return out;
}

// A look-up tries the current language, then the fallback language, and gives a key found in
// neither back unchanged. Nothing is logged for a missing key: error texts are looked up as keys on
// purpose and most of them are none.
export function createCatalogueI18n(tables: MessageTables, locale: string = START_LANGUAGE) {
  return createI18n({
    legacy: false,
    locale,
    fallbackLocale: FALLBACK_LANGUAGE,
    messages: bareTables(tables),
    messageCompiler: compileFlatMessage,
    messageResolver: resolveFlatKey,
    missingWarn: false,
    fallbackWarn: false,
    warnHtmlMessage: false,
  });
}

export const i18n = createCatalogueI18n(catalogues);

// Switches the catalogue's current language; refuses, changing nothing, a code that is not one of
// the five.
export function setLanguage(code: string): code is LanguageCode {
  if (!isLanguageCode(code)) return false;
  i18n.global.locale.value = code;
  return true;
}

export function currentLanguage(): LanguageCode {
  const code = i18n.global.locale.value;
  return isLanguageCode(code) ? code : START_LANGUAGE;
}

// The look-up for code outside components (templates use $t, which is the same look-up).
export function t(key: string, params?: MessageParams): string {
  return params === undefined ? i18n.global.t(key) : i18n.global.t(key, params);
}
