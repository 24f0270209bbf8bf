import { describe, expect, it } from 'vitest';
import type { Key21se, Key3k, Key4k, PadKeyConfig } from '../../client/types';
import type { PadKey } from '../../device/pad_key';
import { KeyCapture } from '../../keys/key_capture';
import { PAD_PAGES, type Cap, type PadFamily } from '../pad_families';
import { apply_to_all, cap_label, click_cap, codes_of, set_travel, travel_key, whole_binding } from '../pad_keys';

const key = (key_data: number[], dead_zone = 8): PadKeyConfig => ({ press_percentage: 40, release_percentage: 30, dead_zone, key_data });

/** Interface-unit configurations: key lists without zeros. */
function config(family: PadFamily): PadKey {
  if (family === '4k') {
    const c: Key4k = { keys: [key([29]), key([27]), key([55]), key([41])], jitters_elimination_time: 2, continuous_report: false, kalman_filter: false, enable_hs: false };
    return c;
  }
  if (family === '3k') {
    const c: Key3k = { keys: [key([29]), key([27]), key([55])], side_btn: [41], jitters_elimination_time: 2, continuous_report: false, kalman_filter: false };
    return c;
  }
  const c: Key21se = {
    hall_keys: [key([29]), key([27]), key([55])],
    normal_keys: [{ key_data: [4] }, { key_data: [5] }, { key_data: [] }],
    jitters_elimination_time: 2,
    continuous_report: false,
    kalman_filter: false,
  };
  return c;
}

const main = (index: number): Cap => ({ kind: 'main', index });
const SIDE: Cap = { kind: 'side', index: -1 };
const plain = (index: number): Cap => ({ kind: 'plain', index });

type Step = { click: Cap } | { down: string } | { up: string } | { close: true };

/** Runs clicks and key events as the key area does, and answers the outcomes and the area's state. */
function run(family: PadFamily, steps: Step[], start: PadKey = config(family)) {
  const f = PAD_PAGES[family];
  let selected: Cap | null = null;
  let capture: { run: KeyCapture; cap: Cap } | undefined;
  const outcomes: string[] = [];
  const apply = (result: number[] | undefined) => {
    if (capture && result !== undefined) f.binding(start, capture.cap)?.set(result);
    capture = undefined;
  };
  for (const step of steps) {
    if ('click' in step) {
      const outcome = click_cap(selected, step.click);
      outcomes.push(outcome);
      if (outcome === 'capture') capture = { run: new KeyCapture(codes_of(f, start, step.click)), cap: step.click };
      else selected = step.click;
    } else if ('down' in step) {
      if (capture && capture.run.key_down(step.down) === 'too_many') outcomes.push('most_3_key_error');
    } else if ('up' in step) {
      const ended = capture?.run.key_up(step.up);
      if (ended) apply(ended.result);
    } else if (capture) {
      apply(capture.run.close());
    }
  }
  return { outcomes, selected, config: start, f, capturing: capture !== undefined };
}

const ctrl_c: Step[] = [{ down: 'ControlLeft' }, { down: 'KeyC' }, { up: 'KeyC' }, { up: 'ControlLeft' }];

describe('choosing a cap, then binding it by capture on the second click', () => {
  const cases: { name: string; family: PadFamily; steps: Step[]; outcomes: string[]; target: Cap; codes: number[] }[] = [
    {
      name: '4-key pad: LCtrl + C on the fourth key',
      family: '4k',
      steps: [{ click: main(3) }, { click: main(3) }, ...ctrl_c],
      outcomes: ['selected', 'capture'],
      target: main(3),
      codes: [224, 6],
    },
    {
      name: '4-key pad: a click on another key moves the selection and captures nothing',
      family: '4k',
      steps: [{ click: main(0) }, { click: main(2) }, { down: 'KeyA' }, { up: 'KeyA' }],
      outcomes: ['selected', 'selected'],
      target: main(2),
      codes: [55],
    },
    {
      name: 'SE v2: the side button asks for a second click, which binds side_btn',
      family: '3k',
      steps: [{ click: main(1) }, { click: SIDE }, { click: SIDE }, ...ctrl_c],
      outcomes: ['selected', 'selected_without_travel', 'capture'],
      target: SIDE,
      codes: [224, 6],
    },
    {
      name: 'SE v2.1: plain key 0 after Hall key 0 is another cap, and its second click binds the plain key',
      family: '21se',
      steps: [{ click: main(0) }, { click: plain(0) }, { click: plain(0) }, { down: 'KeyB' }, { up: 'KeyB' }],
      outcomes: ['selected', 'selected_without_travel', 'capture'],
      target: plain(0),
      codes: [5],
    },
    {
      name: 'pressing the present combination again empties the key',
      family: '3k',
      steps: [{ click: SIDE }, { click: SIDE }, { down: 'Escape' }, { up: 'Escape' }],
      outcomes: ['selected_without_travel', 'capture'],
      target: SIDE,
      codes: [],
    },
    {
      name: 'a click beside the card before any key leaves the binding',
      family: '21se',
      steps: [{ click: main(2) }, { click: main(2) }, { close: true }],
      outcomes: ['selected', 'capture'],
      target: main(2),
      codes: [55],
    },
    {
      name: 'a fourth plain key is refused and the first three stand highest first',
      family: '4k',
      steps: [
        { click: main(0) },
        { click: main(0) },
        { down: 'KeyA' },
        { down: 'KeyS' },
        { down: 'KeyD' },
        { down: 'KeyF' },
        { up: 'KeyA' },
        { up: 'KeyS' },
        { up: 'KeyD' },
      ],
      outcomes: ['selected', 'capture', 'most_3_key_error'],
      target: main(0),
      codes: [22, 7, 4],
    },
  ];
  it.each(cases)('$name', ({ family, steps, outcomes, target, codes }) => {
    const r = run(family, steps);
    expect(r.outcomes).toEqual(outcomes);
    expect(r.capturing).toBe(false);
    expect(codes_of(r.f, r.config, target)).toEqual(codes);
  });

  it('the other lists stay as they were: a captured side button leaves the main keys alone', () => {
    const r = run('3k', [{ click: SIDE }, { click: SIDE }, ...ctrl_c]);
    expect((r.config as Key3k).keys.map((k) => k.key_data)).toEqual([[29], [27], [55]]);
  });
});

describe('what the caps read', () => {
  const cases = [
    { name: 'one code: its name', codes: [41], label: 'Esc', whole: undefined },
    { name: 'two codes: " ... " on the cap, the whole text under the keys', codes: [224, 6], label: ' ... ', whole: 'LCtrl + C' },
    { name: 'none: 无', codes: [], label: '无', whole: undefined },
  ];
  it.each(cases)('$name', ({ codes, label, whole }) => {
    const c = config('4k') as Key4k;
    c.keys[1].key_data = codes;
    expect(cap_label(codes)).toBe(label);
    expect(whole_binding(PAD_PAGES['4k'], c, main(1))).toBe(whole);
  });

  it('the whole text shows only while that key is selected', () => {
    const c = config('4k') as Key4k;
    c.keys[1].key_data = [224, 6];
    expect(whole_binding(PAD_PAGES['4k'], c, main(0))).toBeUndefined();
    expect(whole_binding(PAD_PAGES['4k'], c, null)).toBeUndefined();
  });
});

describe('travel panel', () => {
  const cases: { name: string; family: PadFamily; selected: Cap | null; shown: boolean }[] = [
    { name: '4-key pad, a key', family: '4k', selected: main(3), shown: true },
    { name: 'nothing selected', family: '4k', selected: null, shown: false },
    { name: 'SE v2 side button', family: '3k', selected: SIDE, shown: false },
    { name: 'SE v2.1 Hall key', family: '21se', selected: main(1), shown: true },
    { name: 'SE v2.1 plain key', family: '21se', selected: plain(1), shown: false },
  ];
  it.each(cases)('shown for $name: $shown', ({ family, selected, shown }) => {
    expect(travel_key(PAD_PAGES[family], config(family), selected) !== undefined).toBe(shown);
  });

  it('an emptied input changes nothing, so a sync never sends an empty value', () => {
    const k = key([4], 8);
    set_travel(k, 'dead_zone', null);
    set_travel(k, 'press_percentage', Number.NaN);
    set_travel(k, 'release_percentage', 12);
    expect(k).toMatchObject({ dead_zone: 8, press_percentage: 40, release_percentage: 12 });
  });

  const apply_cases: { name: string; family: PadFamily; selected: Cap | null; applied: boolean }[] = [
    { name: 'SE v2: to the three keys, the side button keeps its binding', family: '3k', selected: main(2), applied: true },
    { name: 'SE v2.1: to the Hall keys, the plain keys keep theirs', family: '21se', selected: main(0), applied: true },
    { name: '4-key pad: to all four', family: '4k', selected: main(1), applied: true },
    { name: 'nothing selected: nothing changes', family: '4k', selected: null, applied: false },
  ];
  it.each(apply_cases)('apply to all keys, $name', ({ family, selected, applied }) => {
    const f = PAD_PAGES[family];
    const c = config(family);
    const before = JSON.parse(JSON.stringify(c));
    if (selected) Object.assign(f.travel_keys(c)[selected.index], { dead_zone: 11, press_percentage: 22, release_percentage: 33 });
    const edited = JSON.parse(JSON.stringify(c));
    expect(apply_to_all(f, c, selected)).toBe(applied);
    if (!applied) {
      expect(c).toEqual(edited);
      return;
    }
    const keys = f.travel_keys(c);
    expect(keys.map((k) => [k.dead_zone, k.press_percentage, k.release_percentage])).toEqual(keys.map(() => [11, 22, 33]));
    expect(keys.map((k) => k.key_data)).toEqual(f.travel_keys(before).map((k) => k.key_data));
    if (family === '3k') expect((c as Key3k).side_btn).toEqual([41]);
    if (family === '21se') expect((c as Key21se).normal_keys).toEqual((before as Key21se).normal_keys);
  });
});
