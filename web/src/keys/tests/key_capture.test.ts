import { describe, expect, it } from 'vitest';
import { KeyCapture, type CaptureResult, type KeyDownOutcome } from '../key_capture';

/** A step: "+Code" a key-down, "-Code" a key-up, "close" a click beside the dialog. */
type Step = `+${string}` | `-${string}` | 'close';

interface Run {
  outcomes: KeyDownOutcome[];
  result: CaptureResult | 'running';
}

function run(current: number[], steps: Step[]): Run {
  const capture = new KeyCapture(current);
  const outcomes: KeyDownOutcome[] = [];
  for (const step of steps) {
    if (step === 'close') return { outcomes, result: capture.close() };
    if (step.startsWith('+')) {
      outcomes.push(capture.key_down(step.slice(1)));
    } else {
      const ended = capture.key_up(step.slice(1));
      if (ended) return { outcomes, result: ended.result };
    }
  }
  return { outcomes, result: 'running' };
}

const MODIFIERS = ['ControlLeft', 'ShiftLeft', 'AltLeft', 'MetaLeft', 'ControlRight', 'ShiftRight', 'AltRight', 'MetaRight'];

describe('key capture', () => {
  const cases: { name: string; current: number[]; steps: Step[]; result: CaptureResult | 'running'; outcomes?: KeyDownOutcome[] }[] = [
    {
      name: 'LCtrl then C, both released: modifier first',
      current: [],
      steps: ['+ControlLeft', '+KeyC', '-KeyC', '-ControlLeft'],
      result: [224, 6],
    },
    {
      name: 'the same combination again empties the key',
      current: [224, 6],
      steps: ['+ControlLeft', '+KeyC', '-ControlLeft', '-KeyC'],
      result: [],
    },
    {
      name: 'a fourth plain key is refused with a message and left out',
      current: [],
      steps: ['+KeyA', '+KeyS', '+KeyD', '+KeyF', '-KeyF', '-KeyA', '-KeyS', '-KeyD'],
      outcomes: ['accepted', 'accepted', 'accepted', 'too_many'],
      result: [22, 7, 4],
    },
    {
      name: 'all eight modifiers and three letters make eleven codes, modifiers first',
      current: [],
      steps: [...MODIFIERS.map((m) => `+${m}` as Step), '+KeyA', '+KeyB', '+KeyC', ...MODIFIERS.map((m) => `-${m}` as Step), '-KeyA', '-KeyB', '-KeyC'],
      result: [231, 230, 229, 228, 227, 226, 225, 224, 6, 5, 4],
    },
    {
      name: 'auto-repeat adds nothing',
      current: [],
      steps: ['+KeyQ', '+KeyQ', '+KeyQ', '-KeyQ'],
      outcomes: ['accepted', 'ignored', 'ignored'],
      result: [20],
    },
    {
      name: 'no key is taken after the first release',
      current: [],
      steps: ['+KeyA', '+KeyB', '-KeyA', '+KeyC', '-KeyB'],
      outcomes: ['accepted', 'accepted', 'ignored'],
      result: [5, 4],
    },
    {
      name: 'the Yen key captures Intl3, the ISO key left of Z Bslash',
      current: [],
      steps: ['+IntlYen', '+IntlBackslash', '-IntlYen', '-IntlBackslash'],
      result: [137, 49],
    },
    {
      name: 'keys without an entry are ignored, also when released',
      current: [],
      steps: ['+PrintScreen', '+KeyA', '-PrintScreen', '+KeyB', '-KeyA'],
      outcomes: ['ignored', 'accepted', 'ignored'],
      result: [4],
    },
    {
      name: 'a release before any key was taken changes nothing',
      current: [],
      steps: ['-KeyA', '+KeyB', '-KeyB'],
      result: [5],
    },
    {
      name: 'releasing the refused key does not end the capture',
      current: [],
      steps: ['+KeyA', '+KeyS', '+KeyD', '+KeyF', '-KeyF'],
      result: 'running',
    },
    {
      name: 'a click beside the dialog applies what was pressed',
      current: [4],
      steps: ['+KeyB', '+KeyA', 'close'],
      result: [5, 4],
    },
    {
      name: 'a click beside the dialog with the present combination empties the key',
      current: [5, 4],
      steps: ['+KeyA', '+KeyB', 'close'],
      result: [],
    },
    {
      name: 'a click beside the dialog before any key leaves the key as it was',
      current: [4],
      steps: ['close'],
      result: undefined,
    },
  ];
  it.each(cases)('$name', ({ current, steps, result, outcomes }) => {
    const got = run(current, steps);
    expect(got.result).toEqual(result);
    if (outcomes) expect(got.outcomes).toEqual(outcomes);
  });

  it('takes no more keys once closed', () => {
    const capture = new KeyCapture([]);
    capture.key_down('KeyA');
    capture.close();
    expect(capture.key_down('KeyB')).toBe('ignored');
    expect(capture.pressed).toEqual([]);
  });
});
