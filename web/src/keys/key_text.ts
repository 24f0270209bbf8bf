// Small helpers over lists of key codes.
import { key_code_name } from './key_code';

/** The eight modifiers, LCtrl 224 to RGui 231. */
export function is_modifier(code: number): boolean {
  return code >= 224 && code <= 231;
}

/** "A + B" for [0, 4, 0, 5]: the set codes by name in list order; "无" when none is set. */
export function keys_text(codes: readonly number[]): string {
  const names = codes.filter((c) => c !== 0).map((c) => key_code_name(c) ?? '');
  return names.length === 0 ? '无' : names.join(' + ');
}

/** The same list, or two lists of the same length with equal entries in order. */
export function arrays_equal<T>(a: readonly T[] | null | undefined, b: readonly T[] | null | undefined): boolean {
  if (a === b) return true;
  if (!a || !b || a.length !== b.length) return false;
  return a.every((value, i) => value === b[i]);
}
