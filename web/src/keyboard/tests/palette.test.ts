import { describe, expect, it } from 'vitest';
import type { KeyValue } from '../../client/types';
import { is_key_code } from '../../keys/key_code';
import { PALETTE, key_label, label_pieces, same_binding } from '../palette';

describe('key label: the first palette entry with the same kind and code', () => {
  const cases: { name: string; value: KeyValue | undefined; label: unknown }[] = [
    { name: 'a letter', value: { t: 'Keyboard', c: 4 }, label: { text: 'A' } },
    { name: 'the digit 0 after 9', value: { t: 'Keyboard', c: 39 }, label: { text: '0' } },
    { name: 'the grave accent', value: { t: 'Keyboard', c: 53 }, label: { text: '`' } },
    { name: 'the backslash', value: { t: 'Keyboard', c: 49 }, label: { text: '\\' } },
    { name: 'Escape in the extended section', value: { t: 'Keyboard', c: 41 }, label: { text: 'Esc' } },
    { name: 'the left meta key', value: { t: 'Keyboard', c: 227 }, label: { text: 'Meta' } },
    { name: 'the left arrow is an icon', value: { t: 'Keyboard', c: 80 }, label: { icon: 'left' } },
    { name: 'the right arrow is an icon', value: { t: 'Keyboard', c: 79 }, label: { icon: 'right' } },
    { name: 'F12', value: { t: 'Keyboard', c: 69 }, label: { text: 'F12' } },
    { name: 'keypad 9', value: { t: 'Keyboard', c: 97 }, label: { text: 'Num 9' } },
    { name: 'keypad comma', value: { t: 'Keyboard', c: 133 }, label: { text: 'Num ,' } },
    { name: 'the Yen key', value: { t: 'Keyboard', c: 137 }, label: { text: 'IntlYen' } },
    { name: 'the Fn key', value: { t: 'Custom', c: 1 }, label: { text: 'Fn' } },
    { name: 'the Windows lock', value: { t: 'Custom', c: 2 }, label: { text: 'Win Lock' } },
    { name: 'play/pause', value: { t: 'Media', c: 205 }, label: { icon: 'play_pause' } },
    { name: 'volume down', value: { t: 'Media', c: 234 }, label: { icon: 'volume_down' } },
    { name: 'the middle mouse button', value: { t: 'Mouse', c: 3 }, label: { text: 'Mouse M' } },
    { name: 'no binding', value: { t: 'None' }, label: { text: '' } },
    { name: 'nothing at all', value: undefined, label: { text: '' } },
    { name: 'the right GUI key has no entry', value: { t: 'Keyboard', c: 231 }, label: { text: '' } },
    { name: 'a custom function the palette lacks', value: { t: 'Custom', c: 3 }, label: { text: '' } },
    { name: 'keypad parenthesis is left out', value: { t: 'Keyboard', c: 182 }, label: { text: '' } },
    { name: 'a media code read as a keyboard code', value: { t: 'Keyboard', c: 205 }, label: { text: '' } },
    { name: 'a keyboard code read as a media code', value: { t: 'Media', c: 4 }, label: { text: '' } },
  ];
  it.each(cases)('$name', ({ value, label }) => expect(key_label(value)).toEqual(label));
});

describe('the palette', () => {
  it('holds its sections in order with their number of entries', () => {
    expect(PALETTE.map((s) => [s.name, s.entries.length])).toEqual([
      ['BasicKeys', 48],
      ['ExtendedKeys', 56],
      ['FunctionKeys', 2],
      ['MediaKeys', 7],
      ['MouseKeys', 3],
    ]);
  });

  it('offers only keyboard codes the program accepts in a configuration', () => {
    const refused = PALETTE.flatMap((s) => s.entries)
      .map((e) => e.value)
      .filter((v) => v.t === 'Keyboard' && !is_key_code(v.c));
    expect(refused).toEqual([]);
  });

  it('has no binding twice', () => {
    const all = PALETTE.flatMap((s) => s.entries.map((e) => e.value));
    const twice = all.filter((v, i) => all.findIndex((w) => same_binding(v, w)) !== i);
    expect(twice).toEqual([]);
  });
});

describe('label pieces: a label breaks only between two words of two characters or more', () => {
  const cases: { name: string; text: string; pieces: string[] }[] = [
    { name: 'one word stays whole', text: 'Backspace', pieces: ['Backspace'] },
    { name: 'two long words may break', text: 'Num Enter', pieces: ['Num', 'Enter'] },
    { name: 'the Windows lock may break', text: 'Win Lock', pieces: ['Win', 'Lock'] },
    { name: 'a digit stays with its word', text: 'Num 1', pieces: ['Num 1'] },
    { name: 'a sign stays with its word', text: 'Num +', pieces: ['Num +'] },
    { name: 'a letter stays with its word', text: 'Mouse L', pieces: ['Mouse L'] },
    { name: 'a letter before a word stays with it', text: 'L Mouse', pieces: ['L Mouse'] },
    { name: 'three words break where both sides are long', text: 'Num Enter L', pieces: ['Num', 'Enter L'] },
    { name: 'an empty label has no part', text: '', pieces: [] },
  ];
  it.each(cases)('$name', ({ text, pieces }) => expect(label_pieces(text)).toEqual(pieces));

  it('every text label of the palette keeps its text when its pieces are joined', () => {
    for (const entry of PALETTE.flatMap((s) => s.entries)) {
      if ('text' in entry.label) expect(label_pieces(entry.label.text).join(' ')).toBe(entry.label.text);
    }
  });
});
