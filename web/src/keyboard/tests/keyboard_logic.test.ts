import { describe, expect, it } from 'vitest';
import type { DeviceKb, KeyValue, RtKeyConfig } from '../../client/types';
import { device_kb } from '../../device/tests/fixtures';
import { bind_key, shown_bindings } from '../layers';
import { KEY_ROWS, key_width } from '../layout';
import { live_value_text, type LiveDisplay } from '../live_text';
import { preset_name, rename_presets } from '../presets';
import { copy_settings, edited_percent, selection_settings, travel_cell_lines } from '../travel';

const FN: KeyValue = { t: 'Custom', c: 1 };
const A: KeyValue = { t: 'Keyboard', c: 4 };
const B: KeyValue = { t: 'Keyboard', c: 5 };

describe('layout', () => {
  it('cuts the 64 keys into rows of 14, 14, 13, 14 and 9, each 15 units wide', () => {
    expect(KEY_ROWS.map((row) => row.length)).toEqual([14, 14, 13, 14, 9]);
    expect(KEY_ROWS.map((row) => row.reduce((sum, i) => sum + key_width(i), 0))).toEqual([15, 15, 15, 15, 15]);
    expect(KEY_ROWS.flat()).toEqual(Array.from({ length: 64 }, (_, i) => i));
  });
});

function layers(normal: Record<number, KeyValue>, fn: Record<number, KeyValue> = {}): DeviceKb {
  const config = device_kb();
  for (const [i, v] of Object.entries(normal)) config.normal_layer[Number(i)] = v;
  for (const [i, v] of Object.entries(fn)) config.fn_layer[Number(i)] = v;
  return config;
}

describe('shown bindings', () => {
  it('the normal layer shows the normal bindings, the Fn layer its own except under an Fn key', () => {
    const config = layers({ 0: A, 1: FN }, { 0: B, 1: B, 2: A });
    expect(shown_bindings(config, 0).slice(0, 3)).toEqual([A, FN, config.normal_layer[2]]);
    expect(shown_bindings(config, 1).slice(0, 4)).toEqual([B, FN, A, { t: 'None' }]);
  });

  it('gives copies, so that drawing a key never changes the configuration', () => {
    const config = layers({ 0: A });
    const shown = shown_bindings(config, 0);
    (shown[0] as { c: number }).c = 99;
    expect(config.normal_layer[0]).toEqual(A);
  });
});

describe('binding a key', () => {
  const cases: {
    name: string;
    normal?: Record<number, KeyValue>;
    layer: 0 | 1;
    index: number;
    value: KeyValue | null;
    outcome: string;
    normal_after?: KeyValue;
    fn_after?: KeyValue;
  }[] = [
    { name: 'a letter on the normal layer', layer: 0, index: 5, value: A, outcome: 'bound', normal_after: A },
    { name: 'the Fn key on the normal layer', layer: 0, index: 5, value: FN, outcome: 'bound', normal_after: FN },
    { name: 'clearing the Fn key itself on the normal layer', normal: { 5: FN }, layer: 0, index: 5, value: null, outcome: 'bound', normal_after: { t: 'None' } },
    { name: 'a letter on the Fn layer', layer: 1, index: 5, value: B, outcome: 'bound', fn_after: B },
    { name: 'clearing on the Fn layer', layer: 1, index: 5, value: null, outcome: 'bound', fn_after: { t: 'None' } },
    { name: 'the Fn key on the Fn layer is refused', layer: 1, index: 5, value: FN, outcome: 'fn_lock', fn_after: { t: 'None' } },
    { name: 'the Fn key on the Fn layer of a locked key names the Fn key', normal: { 5: FN }, layer: 1, index: 5, value: FN, outcome: 'fn_lock' },
    { name: 'a key whose normal binding is Fn is locked on the Fn layer', normal: { 5: FN }, layer: 1, index: 5, value: A, outcome: 'key_locked', fn_after: { t: 'None' } },
    { name: 'clearing a locked key on the Fn layer is refused', normal: { 5: FN }, layer: 1, index: 5, value: null, outcome: 'key_locked', normal_after: FN },
  ];
  it.each(cases)('$name', ({ normal = {}, layer, index, value, outcome, normal_after, fn_after }) => {
    const config = layers(normal);
    const before = JSON.stringify(config);
    expect(bind_key(config, layer, index, value)).toBe(outcome);
    if (normal_after) expect(config.normal_layer[index]).toEqual(normal_after);
    if (fn_after) expect(config.fn_layer[index]).toEqual(fn_after);
    if (outcome !== 'bound') expect(JSON.stringify(config)).toBe(before);
  });

  it('a bound key holds its own copy of the binding', () => {
    const config = layers({});
    const value: KeyValue = { t: 'Keyboard', c: 4 };
    bind_key(config, 0, 1, value);
    bind_key(config, 0, 2, value);
    (config.normal_layer[1] as { c: number }).c = 5;
    expect([config.normal_layer[2], value]).toEqual([A, A]);
  });
});

const rt = (press: number, release = 30, dead_zone = 5, release_dead_zone = 5, rt_enabled = true): RtKeyConfig => ({
  press_percentage: press,
  release_percentage: release,
  dead_zone,
  release_dead_zone,
  rt_enabled,
});

describe('the selection settings: the most frequent value of each field', () => {
  const cases: { name: string; keys: RtKeyConfig[]; selection: number[]; settings: unknown }[] = [
    { name: 'nothing selected', keys: [rt(40)], selection: [], settings: null },
    { name: 'press 40, 40, 50 shows 40', keys: [rt(40), rt(40), rt(50)], selection: [0, 1, 2], settings: { press_percentage: 40 } },
    { name: 'a tie goes to the later key: 40 then 50 shows 50', keys: [rt(40), rt(50)], selection: [0, 1], settings: { press_percentage: 50 } },
    { name: 'unselected keys do not count', keys: [rt(40), rt(50), rt(50)], selection: [0], settings: { press_percentage: 40 } },
    { name: 'each field on its own', keys: [rt(40, 10, 3.5, 1), rt(50, 20, 3.5, 2), rt(50, 10, 4, 2)], selection: [0, 1, 2], settings: { press_percentage: 50, release_percentage: 10, dead_zone: 3.5, release_dead_zone: 2 } },
    { name: 'halves are kept as read', keys: [rt(3.5, 3.5, 3.5, 3.5)], selection: [0], settings: { press_percentage: 3.5, release_percentage: 3.5, dead_zone: 3.5, release_dead_zone: 3.5 } },
  ];
  it.each(cases)('$name', ({ keys, selection, settings }) => {
    const found = selection_settings(keys, selection);
    if (settings === null) expect(found).toBeNull();
    else expect(found).toMatchObject(settings as object);
  });

  it('an edit copies all four values to the selected keys and leaves their rapid-trigger switch', () => {
    const keys = [rt(40, 30, 5, 5, true), rt(40, 30, 6, 8, false), rt(50, 30, 6, 8, true), rt(70, 70, 70, 70, false)];
    const settings = selection_settings(keys, [0, 1, 2])!;
    copy_settings(keys, [0, 1, 2], { ...settings, release_percentage: 45 });
    expect(keys).toEqual([rt(40, 45, 6, 8, true), rt(40, 45, 6, 8, false), rt(40, 45, 6, 8, true), rt(70, 70, 70, 70, false)]);
  });
});

describe('a travel field edited', () => {
  // Press: 1 to 100 %. What the field shows, the value its control reports, the value set.
  const cases = [
    { name: '+ from 3.5 goes to 4', shown: 3.5, entered: 4.5, set: 4 },
    { name: '- from 3.5 goes to 3', shown: 3.5, entered: 2.5, set: 3 },
    { name: '+ from a whole value adds one', shown: 40, entered: 41, set: 41 },
    { name: '- from a whole value takes one', shown: 40, entered: 39, set: 39 },
    { name: '+ from 0.5, below the range, goes to 1', shown: 0.5, entered: 1.5, set: 1 },
    { name: '- from 100.5, above the range, goes to 100', shown: 100.5, entered: 99.5, set: 100 },
    { name: 'a typed fraction is rounded', shown: 40, entered: 12.4, set: 12 },
    { name: 'a typed half is rounded up', shown: 40, entered: 12.5, set: 13 },
    { name: 'a typed value below the range takes the lower bound', shown: 40, entered: 0.4, set: 1 },
    { name: 'a typed value above the range takes the upper bound', shown: 40, entered: 150, set: 100 },
  ];
  it.each(cases)('$name', ({ shown, entered, set }) => expect(edited_percent(shown, entered, 1, 100)).toBe(set));
});

describe('travel cell', () => {
  const cases = [
    { name: 'with rapid trigger: dead zone, then press and release', key: rt(40, 30, 3.5, 0, true), lines: ['3.5', '40 ↓ 30 ↑ '] },
    { name: 'without rapid trigger: press alone', key: rt(40, 30, 3.5, 0, false), lines: ['40 ↓ '] },
    { name: 'a half is shown as it is', key: rt(0.5, 100, 0, 0, true), lines: ['0', '0.5 ↓ 100 ↑ '] },
  ];
  it.each(cases)('$name', ({ key, lines }) => expect(travel_cell_lines(key)).toEqual(lines));
});

describe('live value text', () => {
  const cases: { name: string; percentage: number; display: LiveDisplay; total: number | null; text: string }[] = [
    { name: 'percent: exactly 100 without decimals', percentage: 100, display: 0, total: 4, text: '100' },
    { name: 'percent: 45.5 with two decimals', percentage: 45.5, display: 0, total: 4, text: '45.50' },
    { name: 'percent: 0', percentage: 0, display: 0, total: 4, text: '0.00' },
    { name: 'percent: 29 despite binary fractions', percentage: 29, display: 0, total: 4, text: '29.00' },
    { name: 'percent: the total does not matter', percentage: 50, display: 0, total: null, text: '50.00' },
    { name: 'travel: 50 % of 4 mm', percentage: 50, display: 1, total: 4, text: '2.00' },
    { name: 'travel: fully pressed', percentage: 100, display: 1, total: 4, text: '4.00' },
    { name: 'travel: an emptied total gives 0.00', percentage: 50, display: 1, total: null, text: '0.00' },
  ];
  it.each(cases)('$name', ({ percentage, display, total, text }) =>
    expect(live_value_text(percentage, display, total)).toBe(text),
  );
});

describe('preset names', () => {
  const cases = [
    { name: 'no leading zeros', at: new Date(2025, 1, 3, 9, 5), text: 'preset-2025-2-3-9-5' },
    { name: 'midnight', at: new Date(2024, 0, 1, 0, 0), text: 'preset-2024-1-1-0-0' },
    { name: 'two-digit fields', at: new Date(2025, 11, 31, 23, 59), text: 'preset-2025-12-31-23-59' },
    { name: 'seconds do not count', at: new Date(2025, 5, 6, 7, 8, 59), text: 'preset-2025-6-6-7-8' },
  ];
  it.each(cases)('$name', ({ at, text }) => expect(preset_name(at)).toBe(text));
});

describe('renaming presets', () => {
  const preset = (id: string, name: string) => ({ id, name, device: { device_name: 'Tamsel' }, config: {} });
  it('renames every preset with the id, and nothing for an empty name', () => {
    const list = [preset('a', 'one'), preset('b', 'two'), preset('a', 'three')];
    expect(rename_presets(list, 'a', '')).toBe(false);
    expect(list.map((p) => p.name)).toEqual(['one', 'two', 'three']);
    expect(rename_presets(list, 'a', 'new')).toBe(true);
    expect(list.map((p) => p.name)).toEqual(['new', 'two', 'new']);
  });
});
