// Where the 64 keys of the keyboard stand: five rows of 14, 14, 13, 14 and 9 keys, every row 15
// units wide, and the size of one unit on screen.
import { split_by_sizes } from '../device/lists';

export const KEY_COUNT = 64;
export const ROW_SIZES = [14, 14, 13, 14, 9] as const;

/** Key height and width, the margin on every side of a key and the key font size, in pixels. */
export const KEY_GEOMETRY = { height: 55, width: 55, margin: 2, font_size: 15 } as const;

/** Keys wider than one unit; every other key is one unit wide. */
const WIDE_KEYS: Readonly<Record<number, number>> = {
  13: 2,
  14: 1.5,
  27: 1.5,
  28: 1.75,
  40: 2.25,
  41: 2,
  55: 1.25,
  56: 1.25,
  57: 1.25,
  58: 6.25,
};

export function key_width(index: number): number {
  return WIDE_KEYS[index] ?? 1;
}

/** The key indices of each row, left to right. */
export const KEY_ROWS: readonly (readonly number[])[] = split_by_sizes(
  Array.from({ length: KEY_COUNT }, (_, i) => i),
  ROW_SIZES,
);

/** The frame of a key `width` x `height` units large: its size without the margins, in pixels. */
export function frame_size(width = 1, height = 1): { width: number; height: number } {
  const { width: unit_w, height: unit_h, margin } = KEY_GEOMETRY;
  return { width: width * unit_w - 2 * margin, height: height * unit_h - 2 * margin };
}
