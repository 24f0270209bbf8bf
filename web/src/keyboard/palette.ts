// The key palette of the keyboard's binding mode: what a key can be bound to, grouped in five
// sections, and the label every mode draws on a key.
import type { KeyValue } from '../client/types';

/** The icons a label can be drawn with. */
export type PaletteIcon =
  | 'left'
  | 'down'
  | 'up'
  | 'right'
  | 'next_track'
  | 'previous_track'
  | 'stop'
  | 'play_pause'
  | 'mute'
  | 'volume_up'
  | 'volume_down';

export type KeyLabel = { text: string } | { icon: PaletteIcon };

export interface PaletteEntry {
  label: KeyLabel;
  value: KeyValue;
}

/** A section of the palette; its name is also the message key of its title. */
export interface PaletteSection {
  name: 'BasicKeys' | 'ExtendedKeys' | 'FunctionKeys' | 'MediaKeys' | 'MouseKeys';
  entries: readonly PaletteEntry[];
}

export const FN_KEY: KeyValue = Object.freeze({ t: 'Custom', c: 1 });
export const NO_KEY: KeyValue = Object.freeze({ t: 'None' });

const keyboard = (text: string, c: number): PaletteEntry => ({ label: { text }, value: { t: 'Keyboard', c } });
const keyboard_icon = (icon: PaletteIcon, c: number): PaletteEntry => ({ label: { icon }, value: { t: 'Keyboard', c } });
const numbered = (prefix: string, first: number, from: number, to: number): PaletteEntry[] =>
  Array.from({ length: to - from + 1 }, (_, i) => keyboard(`${prefix}${from + i}`, first + i));

const LETTERS = Array.from({ length: 26 }, (_, i) => keyboard(String.fromCharCode(65 + i), 4 + i));

// Keypad parentheses (codes 182 and 183) are not offered: the program refuses a configuration
// holding a keyboard code outside 0 to 164 and 224 to 251.
export const PALETTE: readonly PaletteSection[] = [
  {
    name: 'BasicKeys',
    entries: [
      ...LETTERS,
      ...numbered('', 30, 1, 9),
      keyboard('0', 39),
      keyboard('-', 45),
      keyboard('=', 46),
      keyboard('[', 47),
      keyboard(']', 48),
      keyboard('\\', 49),
      keyboard('#', 50),
      keyboard(';', 51),
      keyboard("'", 52),
      keyboard('`', 53),
      keyboard(',', 54),
      keyboard('.', 55),
      keyboard('/', 56),
    ],
  },
  {
    name: 'ExtendedKeys',
    entries: [
      keyboard('Esc', 41),
      keyboard('Enter', 40),
      keyboard('Caps', 57),
      keyboard('Backspace', 42),
      keyboard('Tab', 43),
      keyboard('Space', 44),
      keyboard('Ins', 73),
      keyboard('Home', 74),
      keyboard('PgUp', 75),
      keyboard('PgDn', 78),
      keyboard('Del', 76),
      keyboard('End', 77),
      keyboard('LCtrl', 224),
      keyboard('LShift', 225),
      keyboard('LAlt', 226),
      keyboard('Meta', 227),
      keyboard('RCtrl', 228),
      keyboard('RShift', 229),
      keyboard('RAlt', 230),
      keyboard('PScreen', 70),
      keyboard_icon('left', 80),
      keyboard_icon('down', 81),
      keyboard_icon('up', 82),
      keyboard_icon('right', 79),
      ...numbered('F', 58, 1, 12),
      keyboard('Num /', 84),
      keyboard('Num *', 85),
      keyboard('Num -', 86),
      keyboard('Num +', 87),
      keyboard('Num Enter', 88),
      ...numbered('Num ', 89, 1, 9),
      keyboard('Num 0', 98),
      keyboard('Num .', 99),
      keyboard('Num =', 103),
      keyboard('Num ,', 133),
      keyboard('IntlRo', 135),
      keyboard('IntlYen', 137),
    ],
  },
  {
    name: 'FunctionKeys',
    entries: [
      { label: { text: 'Fn' }, value: FN_KEY },
      { label: { text: 'Win Lock' }, value: { t: 'Custom', c: 2 } },
    ],
  },
  {
    name: 'MediaKeys',
    entries: [
      { label: { icon: 'next_track' }, value: { t: 'Media', c: 181 } },
      { label: { icon: 'previous_track' }, value: { t: 'Media', c: 182 } },
      { label: { icon: 'stop' }, value: { t: 'Media', c: 183 } },
      { label: { icon: 'play_pause' }, value: { t: 'Media', c: 205 } },
      { label: { icon: 'mute' }, value: { t: 'Media', c: 226 } },
      { label: { icon: 'volume_up' }, value: { t: 'Media', c: 233 } },
      { label: { icon: 'volume_down' }, value: { t: 'Media', c: 234 } },
    ],
  },
  {
    name: 'MouseKeys',
    entries: [
      { label: { text: 'Mouse L' }, value: { t: 'Mouse', c: 1 } },
      { label: { text: 'Mouse R' }, value: { t: 'Mouse', c: 2 } },
      { label: { text: 'Mouse M' }, value: { t: 'Mouse', c: 3 } },
    ],
  },
];

const code_of = (value: KeyValue): number | undefined => ('c' in value ? value.c : undefined);

export function same_binding(a: KeyValue, b: KeyValue): boolean {
  return a.t === b.t && code_of(a) === code_of(b);
}

export function is_fn_key(value: KeyValue | undefined): boolean {
  return value !== undefined && same_binding(value, FN_KEY);
}

const EMPTY_LABEL: KeyLabel = Object.freeze({ text: '' });

/** The label of the first palette entry with this binding; an empty text when no entry has it. */
export function key_label(value: KeyValue | undefined): KeyLabel {
  if (value === undefined) return EMPTY_LABEL;
  for (const section of PALETTE) {
    const found = section.entries.find((entry) => same_binding(entry.value, value));
    if (found) return found.label;
  }
  return EMPTY_LABEL;
}

/**
 * A label's text in the pieces that a line may not break inside: a label too wide for its key goes on
 * two lines only at a space between two words of two characters or more, so that no character stands
 * alone on a line ("Num Enter" and "Win Lock" may break; "Num 1" and "Mouse L" may not).
 */
export function label_pieces(text: string): string[] {
  const words = text.split(' ').filter((word) => word !== '');
  const pieces: string[] = [];
  words.forEach((word, i) => {
    if (i > 0 && ([...word].length < 2 || [...words[i - 1]].length < 2)) pieces[pieces.length - 1] += ` ${word}`;
    else pieces.push(word);
  });
  return pieces;
}
