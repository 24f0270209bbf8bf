// The interface languages in menu order. The menu names are written in each language's own script
// and are the same whatever language is in force; they are not catalogue texts. The tag names the
// language to the web view (the page's `lang`), whose line breaking differs by language.
export const languages = [
  { code: 'en', name: 'English', position: 1, tag: 'en' },
  { code: 'zh', name: '简体中文', position: 2, tag: 'zh-Hans' },
  { code: 'zhHant', name: '繁體中文', position: 3, tag: 'zh-Hant' },
  { code: 'ja', name: '日本語', position: 4, tag: 'ja' },
  { code: 'ko', name: '한국어', position: 5, tag: 'ko' },
] as const;

export type Language = (typeof languages)[number];
export type LanguageCode = Language['code'];

// The language in force before anything chooses one.
export const START_LANGUAGE: LanguageCode = 'en';
// Where a look-up goes when the current language lacks the key.
export const FALLBACK_LANGUAGE: LanguageCode = 'zh';

export function languageTag(code: LanguageCode): string {
  return languages.find((l) => l.code === code)?.tag ?? code;
}

// Codes are matched exactly: 'EN', 'zh-CN' or 'zh-Hant' are no language codes.
export function isLanguageCode(code: unknown): code is LanguageCode {
  return languages.some((l) => l.code === code);
}
