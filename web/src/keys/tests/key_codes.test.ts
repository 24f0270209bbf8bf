import { describe, expect, it } from 'vitest';
import { dom_key_map } from '../dom_key_map';
import { KeyCode, is_key_code, key_code_name } from '../key_code';
import { arrays_equal, is_modifier, keys_text } from '../key_text';

describe('the key-code table', () => {
  it('holds 193 codes: 0 to 164 and 224 to 251', () => {
    const codes = Object.values(KeyCode).sort((a, b) => a - b);
    expect(codes).toHaveLength(193);
    expect(codes).toEqual([...Array.from({ length: 165 }, (_, i) => i), ...Array.from({ length: 28 }, (_, i) => 224 + i)]);
  });
  const names = [
    { name: 'None', code: 0 },
    { name: 'ErrorUndefined', code: 3 },
    { name: 'A', code: 4 },
    { name: 'Kb0', code: 39 },
    { name: 'Esc', code: 41 },
    { name: 'CapsLock', code: 57 },
    { name: 'PScreen', code: 70 },
    { name: 'KpDot', code: 99 },
    { name: 'F24', code: 115 },
    { name: 'KpEqualSign', code: 134 },
    { name: 'Intl3', code: 137 },
    { name: 'ExSel', code: 164 },
    { name: 'LCtrl', code: 224 },
    { name: 'RGui', code: 231 },
    { name: 'MediaPlayPause', code: 232 },
    { name: 'MediaCalc', code: 251 },
  ] as const;
  it.each(names)('$name is $code, both ways', ({ name, code }) => {
    expect(KeyCode[name]).toBe(code);
    expect(key_code_name(code)).toBe(name);
  });
  it('knows no code between 165 and 223 or above 251', () => {
    for (const code of [165, 200, 223, 252, 255, -1, 4.5]) expect(is_key_code(code)).toBe(false);
    expect(key_code_name(41)).toBe('Esc');
    expect('Escape' in KeyCode).toBe(false);
  });
});

describe('dom_key_map', () => {
  const cases = [
    { dom: 'KeyA', code: 4 },
    { dom: 'KeyZ', code: 29 },
    { dom: 'Digit1', code: 30 },
    { dom: 'Digit0', code: 39 },
    { dom: 'Numpad1', code: 89 },
    { dom: 'Numpad0', code: 98 },
    { dom: 'F1', code: 58 },
    { dom: 'F12', code: 69 },
    { dom: 'Escape', code: 41 },
    { dom: 'Backspace', code: 42 },
    { dom: 'Backslash', code: 49 },
    { dom: 'IntlBackslash', code: 49 },
    { dom: 'IntlHash', code: 50 },
    { dom: 'Backquote', code: 53 },
    { dom: 'Period', code: 55 },
    { dom: 'PageDown', code: 78 },
    { dom: 'ArrowUp', code: 82 },
    { dom: 'NumpadEnter', code: 88 },
    { dom: 'NumpadDecimal', code: 99 },
    { dom: 'NumpadEqual', code: 103 },
    { dom: 'NumpadComma', code: 133 },
    { dom: 'IntlRo', code: 135 },
    { dom: 'IntlYen', code: 137 },
    { dom: 'ControlLeft', code: 224 },
    { dom: 'MetaLeft', code: 227 },
    { dom: 'AltRight', code: 230 },
    { dom: 'MetaRight', code: 231 },
  ];
  it.each(cases)('$dom captures $code', ({ dom, code }) => expect(dom_key_map.get(dom)).toBe(code));
  it('has no entry for keys that cannot be captured', () => {
    for (const dom of ['PrintScreen', 'ScrollLock', 'Pause', 'NumLock', 'ContextMenu', 'F13', 'MediaPlayPause', 'NumpadParenLeft', 'keya', 'a']) {
      expect(dom_key_map.has(dom)).toBe(false);
    }
  });
});

describe('keys_text', () => {
  const cases = [
    { name: 'zeros are skipped', codes: [0, 4, 0, 5], text: 'A + B' },
    { name: 'an empty list', codes: [], text: '无' },
    { name: 'only zeros', codes: [0], text: '无' },
    { name: 'code 41', codes: [41], text: 'Esc' },
    { name: 'modifier first, in list order', codes: [224, 6], text: 'LCtrl + C' },
    { name: 'a number that is no key code gives an empty name', codes: [4, 200], text: 'A + ' },
  ];
  it.each(cases)('$name', ({ codes, text }) => expect(keys_text(codes)).toBe(text));
});

describe('is_modifier and arrays_equal', () => {
  it('modifiers are exactly 224 to 231', () => {
    expect([223, 224, 231, 232, 0].map(is_modifier)).toEqual([false, true, true, false, false]);
  });
  const list = [4, 5];
  const cases = [
    { name: 'equal entries', a: [4, 5], b: [4, 5], equal: true },
    { name: 'the same list', a: list, b: list, equal: true },
    { name: 'another order', a: [4, 5], b: [5, 4], equal: false },
    { name: 'another length', a: [4, 5], b: [4, 5, 0], equal: false },
    { name: 'one missing', a: [4, 5], b: undefined, equal: false },
    { name: 'the other null', a: null, b: [], equal: false },
    { name: 'two empty lists', a: [], b: [], equal: true },
  ];
  it.each(cases)('$name', ({ a, b, equal }) => expect(arrays_equal(a, b)).toBe(equal));
});
