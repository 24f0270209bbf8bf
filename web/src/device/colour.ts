// Colour texts ("#0AFF00") and the devices' colour records.
import type { Rgb } from '../client/types';

const SIX_HEX_DIGITS = /^#?([0-9a-fA-F]{2})([0-9a-fA-F]{2})([0-9a-fA-F]{2})$/;

/** Six hexadecimal digits, with or without one leading #; anything else is black. */
export function hex_to_rgb(text: string | null | undefined): Rgb {
  const m = typeof text === 'string' ? SIX_HEX_DIGITS.exec(text) : null;
  if (!m) return { red: 0, green: 0, blue: 0 };
  return { red: parseInt(m[1], 16), green: parseInt(m[2], 16), blue: parseInt(m[3], 16) };
}

/** A text of one character gets a 0 in front; any other comes back unchanged. */
export function pad2(text: string): string {
  return text.length === 1 ? `0${text}` : text;
}

/** "#" and two upper-case hexadecimal digits per component, each rounded to a whole number. */
export function rgb_to_hex(rgb: Rgb): string {
  const hex = (v: number) => pad2(Math.round(v).toString(16));
  return `#${hex(rgb.red)}${hex(rgb.green)}${hex(rgb.blue)}`.toUpperCase();
}
