// The interface languages in menu order. The menu names are written in each language's own script
// and are the same whatever language is in force; they are not catalogue texts.
export const languages = [
  { code: 'en', name: 'English', position: 1 },
  { code: 'zh', name: '简体中文', position: 2 },
  { code: 'zhHant', name: '繁體中文', position: 3 },
  { code: 'ja', name: '日本語', position: 4 },
  { code: 'ko', name: '한국어', position: 5 },
] as const;

export type Language = (typeof languages)[number];
export type LanguageCode = Language['code'];

// The language in force before anything chooses one.
export const START_LANGUAGE: LanguageCode = 'en';
// Where a look-up goes when the current language lacks the key.
export const FALLBACK_LANGUAGE: LanguageCode = 'zh';

// Codes are matched exactly: 'EN', 'zh-CN' or 'zh-Hant' are no language codes.
export function isLanguageCode(code: unknown): code is LanguageCode {
  return languages.some((l) => l.code === code);
}
