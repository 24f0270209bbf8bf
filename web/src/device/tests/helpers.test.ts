import { describe, expect, it } from 'vitest';
import { hex_to_rgb, pad2, rgb_to_hex } from '../colour';
import { most_frequent, split_by_sizes, timestamp_text } from '../lists';
import { needs_check } from '../thresholds';
import { device_kb, key_21se, key_3k, key_4k } from './fixtures';

describe('hex_to_rgb', () => {
  const black = { red: 0, green: 0, blue: 0 };
  const cases = [
    { name: 'six digits without #', text: '0aff00', rgb: { red: 10, green: 255, blue: 0 } },
    { name: 'six upper-case digits with #', text: '#0AFF00', rgb: { red: 10, green: 255, blue: 0 } },
    { name: 'three digits are black', text: '#0af', rgb: black },
    { name: 'two leading # are black', text: '##0aff00', rgb: black },
    { name: 'a functional form is black', text: 'rgb(1, 2, 3)', rgb: black },
    { name: 'seven digits are black', text: '#0aff001', rgb: black },
    { name: 'a non-hex digit is black', text: '#0aff0g', rgb: black },
    { name: 'an empty text is black', text: '', rgb: black },
    { name: 'a missing text is black', text: undefined, rgb: black },
  ];
  it.each(cases)('$name', ({ text, rgb }) => expect(hex_to_rgb(text)).toEqual(rgb));
});

describe('rgb_to_hex and pad2', () => {
  const cases = [
    { name: 'one-digit components get a leading zero', rgb: { red: 1, green: 2, blue: 3 }, text: '#010203' },
    { name: 'upper case', rgb: { red: 10, green: 255, blue: 0 }, text: '#0AFF00' },
    { name: 'fractions are rounded first', rgb: { red: 1.6, green: 15.4, blue: 254.5 }, text: '#020FFF' },
  ];
  it.each(cases)('$name', ({ rgb, text }) => expect(rgb_to_hex(rgb)).toBe(text));
  it('pad2 pads only a one-character text', () => {
    expect(['a', '', 'ab', 'abc'].map(pad2)).toEqual(['0a', '', 'ab', 'abc']);
  });
});

describe('split_by_sizes', () => {
  it('cuts the 64 keys into the keyboard rows', () => {
    const keys = Array.from({ length: 64 }, (_, i) => i);
    const rows = split_by_sizes(keys, [14, 14, 13, 14, 9]);
    expect(rows.map((r) => r.length)).toEqual([14, 14, 13, 14, 9]);
    expect(rows.map((r) => r[0])).toEqual([0, 14, 28, 41, 55]);
  });
  it('gives shorter and empty slices past the end', () => {
    expect(split_by_sizes([1, 2, 3], [2, 2, 2])).toEqual([[1, 2], [3], []]);
  });
});

describe('most_frequent', () => {
  const cases = [
    { name: 'a clear winner', list: [1, 2, 2, 3], value: 2 },
    { name: 'a tie goes to the value that reached the count last', list: ['a', 'b', 'b', 'a'], value: 'a' },
    { name: 'two values once each: the last', list: ['a', 'b'], value: 'b' },
    { name: 'an empty list has none', list: [], value: undefined },
  ];
  it.each(cases)('$name', ({ list, value }) => expect(most_frequent<unknown>(list)).toBe(value));
});

describe('timestamp_text', () => {
  it('writes local date and time without leading zeros', () => {
    expect(timestamp_text(new Date(2024, 2, 9, 7, 5))).toBe('2024-3-9-7-5');
    expect(timestamp_text(new Date(2025, 11, 31, 23, 59))).toBe('2025-12-31-23-59');
  });
});

describe('travel values that ask for a check before saving', () => {
  const pad = (over: object) => ({ press_percentage: 40, release_percentage: 30, dead_zone: 8, key_data: [], ...over });
  const kb = (over: object) => ({ ...device_kb().keys[0], press_percentage: 40, release_percentage: 30, dead_zone: 5, ...over });
  const cases = [
    { name: '4-key dead zone 4', check: () => needs_check['4k'](key_4k({ keys: [pad({ dead_zone: 4 })] })), result: true },
    { name: '4-key dead zone 5', check: () => needs_check['4k'](key_4k({ keys: [pad({ dead_zone: 5 })] })), result: false },
    { name: '4-key press 2.9', check: () => needs_check['4k'](key_4k({ keys: [pad({ press_percentage: 2.9 })] })), result: true },
    { name: '4-key release 3', check: () => needs_check['4k'](key_4k({ keys: [pad({ release_percentage: 3 })] })), result: false },
    { name: 'SE v2 release 2 on the last key', check: () => needs_check['3k'](key_3k({ keys: [pad({}), pad({}), pad({ release_percentage: 2 })] })), result: true },
    { name: 'SE v2.1 hall key dead zone 4', check: () => needs_check['21se'](key_21se({ hall_keys: [pad({}), pad({ dead_zone: 4 })] })), result: true },
    { name: 'SE v2.1 plain keys are not looked at', check: () => needs_check['21se'](key_21se()), result: false },
    { name: '64-key dead zone 2.5', check: () => needs_check.kb({ ...device_kb(), keys: [kb({ dead_zone: 2.5 })] }), result: true },
    { name: '64-key dead zone 3', check: () => needs_check.kb({ ...device_kb(), keys: [kb({ dead_zone: 3 })] }), result: false },
    { name: '64-key press 1.5', check: () => needs_check.kb({ ...device_kb(), keys: [kb({ press_percentage: 1.5 })] }), result: true },
    { name: '64-key release dead zone 0 is not looked at', check: () => needs_check.kb({ ...device_kb(), keys: [kb({ release_dead_zone: 0 })] }), result: false },
  ];
  it.each(cases)('$name', ({ check, result }) => expect(check()).toBe(result));
});
