// The interface's languages: their codes and their names in the language menu, each in its own
// script (fixed texts, not looked up).
export const LANGUAGES = [
  { code: 'en', name: 'English' },
  { code: 'zh', name: '简体中文' },
  { code: 'zhHant', name: '繁體中文' },
  { code: 'ja', name: '日本語' },
  { code: 'ko', name: '한국어' },
] as const;

export type LanguageCode = (typeof LANGUAGES)[number]['code'];

export function is_language_code(value: unknown): value is LanguageCode {
  return LANGUAGES.some((l) => l.code === value);
}
