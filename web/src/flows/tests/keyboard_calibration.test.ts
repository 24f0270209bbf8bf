import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { event_bus } from '../../event_bus';
import { useDeviceStore } from '../../stores/device';
import { useKeyboardStore } from '../../stores/keyboard';
import { fail } from '../../testing/fake_bridge';
import { CALIBRATION_POLL_MS, calibrate_selected } from '../keyboard_calibration';
import { keyboard_world, sent } from './keyboard_setup';
import { entry, quiet_console, settle, type FlowWorld } from './setup';

let w: FlowWorld;
/** The flag lists the keyboard answers, one per read; the last one stays. */
let answers: boolean[][];

function flags(...calibrated: number[]): boolean[] {
  return Array.from({ length: 64 }, (_, i) => calibrated.includes(i));
}

async function setup(extra = {}) {
  vi.useFakeTimers();
  answers = [flags()];
  w = await keyboard_world({
    calibration_key_kb: null,
    get_key_calibrate_status_kb: () => (answers.length > 1 ? answers.shift() : answers[0]),
    ...extra,
  });
  w.events.length = 0;
}

function select(...indices: number[]) {
  for (const i of indices) useKeyboardStore().keyVarsRefs[i].isSelected = true;
}

const reads = () => w.bridge.commands().filter((c) => c === 'get_key_calibrate_status_kb').length;
const marks = (...indices: number[]) =>
  indices.map((i) => {
    const { isCalibrated, isCalibrating } = useKeyboardStore().keyCalibrateRefs[i];
    return isCalibrating ? 'calibrating' : isCalibrated ? 'done' : 'none';
  });
const ticks = (n: number) => vi.advanceTimersByTimeAsync(n * CALIBRATION_POLL_MS);

beforeEach(() => quiet_console());
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('calibrating the selected keys', () => {
  it('with nothing selected sends nothing', async () => {
    await setup();
    await calibrate_selected();
    await ticks(3);
    expect(w.bridge.commands()).toEqual([]);
  });

  it('sends the selected keys ascending, unselects them and follows each until all are calibrated', async () => {
    await setup();
    select(40, 3, 0);
    await calibrate_selected();
    expect(sent(w, 'calibration_key_kb')).toEqual([{ keyIndexs: [0, 3, 40] }]);
    expect(useKeyboardStore().selectedKeys()).toEqual([]);
    expect(marks(0, 3, 40, 1)).toEqual(['calibrating', 'calibrating', 'calibrating', 'none']);
    answers = [flags(3, 1), flags(3, 1, 0), flags(0, 3, 40)];
    await ticks(1);
    expect(marks(0, 3, 40, 1)).toEqual(['calibrating', 'done', 'calibrating', 'none']);
    await ticks(1);
    expect(marks(0, 3, 40)).toEqual(['done', 'done', 'calibrating']);
    await ticks(1);
    expect(marks(0, 3, 40)).toEqual(['done', 'done', 'done']);
    await ticks(5);
    expect(reads()).toBe(3);
  });

  it('keys already calibrated at the first read end the poll after that read', async () => {
    await setup();
    answers = [flags(5, 6)];
    select(5, 6);
    await calibrate_selected();
    await ticks(4);
    expect(reads()).toBe(1);
    expect(marks(5, 6)).toEqual(['done', 'done']);
  });

  it('a refused request breaks the connection and leaves the keys selected and unmarked, without a poll', async () => {
    await setup({ calibration_key_kb: fail('brinvex', '校准轴体出错') });
    select(2);
    await calibrate_selected();
    await ticks(3);
    expect(w.events.filter((e) => e.name === 'connection-broke').map((e) => e.payload)).toEqual([{ type: 'brinvex', data: '校准轴体出错' }]);
    expect(reads()).toBe(0);
    expect(useKeyboardStore().selectedKeys()).toEqual([2]);
    expect(marks(2)).toEqual(['none']);
  });

  it('a click while the request is unanswered sends nothing; once answered, other keys calibrate beside the first', async () => {
    const answers_to_come: ((failure?: unknown) => void)[] = [];
    await setup({
      calibration_key_kb: () => new Promise((resolve, reject) => answers_to_come.push((f) => (f ? reject(f) : resolve(null)))),
    });
    select(1);
    const first = calibrate_selected();
    select(2);
    void calibrate_selected();
    await settle();
    expect(sent(w, 'calibration_key_kb')).toEqual([{ keyIndexs: [1] }]);
    answers_to_come[0]({ type: 'device_disconnected' });
    await first;
    // A refused request lets the next click ask again.
    const second = calibrate_selected();
    answers_to_come[1]();
    await second;
    select(7);
    const third = calibrate_selected();
    answers_to_come[2]();
    await third;
    expect(sent(w, 'calibration_key_kb')).toEqual([{ keyIndexs: [1] }, { keyIndexs: [1, 2] }, { keyIndexs: [7] }]);
    answers = [flags(1, 2, 7)];
    await ticks(1);
    expect(reads()).toBe(2);
    expect(marks(1, 2, 7)).toEqual(['done', 'done', 'done']);
  });

  it('skips its ticks while a read waits', async () => {
    let answer: (v: boolean[]) => void = () => {};
    await setup({ get_key_calibrate_status_kb: () => new Promise((resolve) => (answer = resolve)) });
    select(1);
    await calibrate_selected();
    await ticks(5);
    expect(reads()).toBe(1);
    answer(flags());
    await ticks(1);
    expect(reads()).toBe(2);
    answer(flags(1));
    await ticks(3);
    expect(reads()).toBe(2);
    expect(marks(1)).toEqual(['done']);
  });

  it('idles while no keyboard is connected and goes on with the same keys once one is', async () => {
    await setup();
    select(8);
    await calibrate_selected();
    const device = useDeviceStore();
    device.disconnect();
    await ticks(3);
    device.device_hid_info = entry('Brinvex', '0.1.1');
    device.connected = true;
    await ticks(3);
    expect(reads()).toBe(0);
    device.device_hid_info = entry('Tamsel', '0.1.3');
    answers = [flags(8)];
    await ticks(1);
    expect(reads()).toBe(1);
    expect(marks(8)).toEqual(['done']);
  });

  it('stops at the first failed read with one broken connection', async () => {
    await setup({ get_key_calibrate_status_kb: fail('device_disconnected') });
    select(1, 2);
    await calibrate_selected();
    await ticks(5);
    expect(reads()).toBe(1);
    expect(w.events.filter((e) => e.name === 'connection-broke')).toHaveLength(1);
  });

  it('a read failing because the connection was dropped meanwhile is let go and the poll waits', async () => {
    let answer_failure: (e: unknown) => void = () => {};
    await setup({ get_key_calibrate_status_kb: () => new Promise((_, reject) => (answer_failure = reject)) });
    select(1);
    await calibrate_selected();
    await ticks(1);
    event_bus.emit('connection-broke', null);
    useDeviceStore().disconnect();
    answer_failure({ type: 'device_disconnected' });
    await ticks(2);
    expect(w.events.filter((e) => e.name === 'connection-broke')).toHaveLength(1);
    expect(marks(1)).toEqual(['calibrating']);
  });
});
