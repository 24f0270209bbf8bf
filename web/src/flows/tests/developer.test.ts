import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { KeyDebugRecord } from '../../client/types';
import { event_bus } from '../../event_bus';
import { useDeviceStore } from '../../stores/device';
import { useMainStore } from '../../stores/main';
import { fail } from '../../testing/fake_bridge';
import { t } from '../../i18n';
import { connection_broke } from '../connection';
import {
  PAD_LIVE_VALUES_POLL_MS,
  developer_view,
  raw_config_checker,
  start_pad_live_values,
  type DeveloperState,
  type FieldStatus,
  type PadLiveValues,
} from '../developer';
import { entry, quiet_console, settle, statuses, world, type FlowWorld } from './setup';

beforeEach(() => quiet_console());
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

function connect(name: string, raw_config?: string): void {
  const device = useDeviceStore();
  device.device_hid_info = entry(name, '0.1.1');
  device.raw_config = raw_config;
  device.connected = true;
  useMainStore().developer_mode = true;
  event_bus.on('connection-broke', connection_broke);
}

/** A promise settled from outside, for answers that arrive when the test says. */
function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe('which developer view shows', () => {
  const base: DeveloperState = { connected: true, small_pad: true, debug_mode: false, raw_config: 'text', iap_connected: false };
  const cases: { name: string; state: Partial<DeveloperState>; view: string }[] = [
    { name: 'a small pad in debug mode: the live values', state: { debug_mode: true }, view: 'debug' },
    { name: 'a small pad: its text', state: {}, view: 'raw_config' },
    { name: 'an empty text is still a text', state: { raw_config: '' }, view: 'raw_config' },
    { name: 'debug mode with the keyboard: its text, not an empty table', state: { small_pad: false, debug_mode: true }, view: 'raw_config' },
    { name: 'connected but no text read: nothing', state: { raw_config: undefined }, view: 'none' },
    { name: 'the boot loader open: the upload', state: { connected: false, raw_config: undefined, iap_connected: true }, view: 'upload' },
    { name: 'the boot loader open with debug mode left on: the upload', state: { connected: false, raw_config: undefined, debug_mode: true, iap_connected: true }, view: 'upload' },
    { name: 'nothing connected or open: only the warning', state: { connected: false, raw_config: undefined }, view: 'none' },
  ];
  it.each(cases)('$name', ({ state, view }) => {
    expect(developer_view({ ...base, ...state })).toBe(view);
  });
});

describe('checking the configuration text', () => {
  let w: FlowWorld;
  let answers: ReturnType<typeof deferred<boolean>>[];
  let status: FieldStatus | 'unset';
  let checker: ReturnType<typeof raw_config_checker>;

  beforeEach(() => {
    answers = [];
    status = 'unset';
    w = world({
      check_raw_config_3k: () => {
        const answer = deferred<boolean>();
        answers.push(answer);
        return answer.promise;
      },
    });
    connect('Brinvex SE v2', 'old');
    checker = raw_config_checker((s) => (status = s));
  });

  it('each edit keeps the text and sends it whole to the family check', async () => {
    const done = checker.edit('[key]\nx = 1');
    expect(useDeviceStore().raw_config).toBe('[key]\nx = 1');
    answers[0].resolve(true);
    await done;
    expect(w.bridge.calls.filter((c) => c.cmd === 'check_raw_config_3k').map((c) => c.args)).toEqual([{ config: '[key]\nx = 1' }]);
    expect([useMainStore().can_sync, status]).toEqual([true, undefined]);
  });

  // Answers arrive in the order given; only the answer to the last edit may decide.
  const orders = [
    { name: 'a late "valid" for an older text', answers: [true, false], order: [1, 0], can_sync: false, status: 'error' },
    { name: 'a late "invalid" for an older text', answers: [false, true], order: [1, 0], can_sync: true, status: undefined },
    { name: 'answers in order, the last valid', answers: [false, true], order: [0, 1], can_sync: true, status: undefined },
    { name: 'answers in order, the last invalid', answers: [true, false], order: [0, 1], can_sync: false, status: 'error' },
  ];
  it.each(orders)('$name', async ({ answers: valid, order, can_sync, status: expected }) => {
    const main = useMainStore();
    const checks = [checker.edit('first'), checker.edit('second')];
    for (const i of order) {
      answers[i].resolve(valid[i]);
      await checks[i];
    }
    expect([main.can_sync, status]).toEqual([can_sync, expected]);
  });

  it('"Sync Config" is off while the answer for the text shown is pending', async () => {
    const main = useMainStore();
    const first = checker.edit('valid');
    answers[0].resolve(true);
    await first;
    expect(main.can_sync).toBe(true);
    const second = checker.edit('valid, then a typo');
    expect(main.can_sync).toBe(false);
    answers[1].resolve(false);
    await second;
    expect(main.can_sync).toBe(false);
  });

  it('a check that cannot be carried out counts as invalid', async () => {
    w.bridge.answers.check_raw_config_3k = fail('io');
    await checker.edit('text');
    expect([useMainStore().can_sync, status]).toEqual([false, 'error']);
  });

  it('the text read at connect is checked as it stands: the unreadable-configuration notice never enables Sync', async () => {
    const main = useMainStore();
    main.can_sync = true; // left on by the last device
    useDeviceStore().raw_config = t('unsupported_config');
    const done = checker.check();
    expect(main.can_sync).toBe(false);
    answers[0].resolve(false);
    await done;
    expect(w.bridge.calls.at(-1)?.args).toEqual({ config: 'Unsupported configuration, possibly due to firmware mismatch' });
    expect([main.can_sync, status]).toEqual([false, 'error']);
  });
});

describe('the small pads\' live values', () => {
  const record = (adc: number, state: 0 | 1 | 2): KeyDebugRecord => ({
    adc_value: adc,
    linear_value: adc * 2,
    press_percentage: 12.5,
    key_state: state,
  });
  const FOUR = [record(1, 0), record(2, 1), record(3, 2), record(4, 1)];
  const THREE = [record(5, 1), record(6, 1), record(7, 0)];

  const families = [
    { name: 'Brinvex', command: 'get_debug_value_4k', answer: FOUR, shown: { rows: FOUR, others: [] } },
    { name: 'Brinvex SE v2', command: 'get_debug_value_3k', answer: { key: THREE, btn: 0 }, shown: { rows: THREE, others: [0] } },
    { name: 'Brinvex SE v2.1', command: 'get_debug_value_21se', answer: { keys: THREE, btns: [1, 0, 2] }, shown: { rows: THREE, others: [1, 0, 2] } },
  ];
  it.each(families)('$name: its own read, its rows and its other keys', async ({ name, command, answer, shown }) => {
    vi.useFakeTimers();
    const w = world({ [command]: answer });
    connect(name);
    const values: PadLiveValues = { rows: [], others: [] };
    const stop = start_pad_live_values(values);
    await vi.advanceTimersByTimeAsync(PAD_LIVE_VALUES_POLL_MS);
    expect(values).toEqual(shown);
    await vi.advanceTimersByTimeAsync(2 * PAD_LIVE_VALUES_POLL_MS);
    expect(w.bridge.commands()).toEqual([command, command, command]);
    stop();
    await vi.advanceTimersByTimeAsync(5 * PAD_LIVE_VALUES_POLL_MS);
    expect(w.bridge.commands()).toHaveLength(3);
  });

  it('the 64-key keyboard and no device read nothing', async () => {
    vi.useFakeTimers();
    const w = world({});
    const stop = start_pad_live_values({ rows: [], others: [] });
    await vi.advanceTimersByTimeAsync(3 * PAD_LIVE_VALUES_POLL_MS);
    connect('Tamsel');
    await vi.advanceTimersByTimeAsync(3 * PAD_LIVE_VALUES_POLL_MS);
    stop();
    expect(w.bridge.commands()).toEqual([]);
  });

  it('a tick is skipped while the previous read waits: no backlog of requests', async () => {
    vi.useFakeTimers();
    const reads: ReturnType<typeof deferred<KeyDebugRecord[]>>[] = [];
    const w = world({
      get_debug_value_4k: () => {
        const read = deferred<KeyDebugRecord[]>();
        reads.push(read);
        return read.promise;
      },
    });
    connect('Brinvex');
    const values: PadLiveValues = { rows: [], others: [] };
    const stop = start_pad_live_values(values);
    await vi.advanceTimersByTimeAsync(10 * PAD_LIVE_VALUES_POLL_MS);
    expect(w.bridge.commands()).toHaveLength(1);
    reads[0].resolve(FOUR);
    await vi.advanceTimersByTimeAsync(PAD_LIVE_VALUES_POLL_MS);
    expect(values.rows).toEqual(FOUR);
    expect(w.bridge.commands()).toHaveLength(2);
    stop();
  });

  it('a failed read breaks the connection once and turns debug mode off', async () => {
    vi.useFakeTimers();
    const w = world({ get_debug_value_3k: fail('brinvex', 'invalid_packet') });
    connect('Brinvex SE v2');
    useMainStore().debug_mode = true;
    const stop = start_pad_live_values({ rows: [], others: [] });
    await vi.advanceTimersByTimeAsync(5 * PAD_LIVE_VALUES_POLL_MS);
    expect(w.bridge.commands()).toEqual(['get_debug_value_3k']);
    expect(statuses(w)).toEqual([['error', t('connection_broke', { e: t('invalid_packet') })]]);
    expect([useMainStore().debug_mode, useDeviceStore().connected, useMainStore().developer_mode]).toEqual([false, false, false]);
    stop();
  });

  it('a read that fails after the list reload dropped the pad reports nothing and leaves debug mode on', async () => {
    vi.useFakeTimers();
    const read = deferred<KeyDebugRecord[]>();
    const w = world({ get_debug_value_4k: () => read.promise });
    connect('Brinvex');
    useMainStore().debug_mode = true;
    const stop = start_pad_live_values({ rows: [], others: [] });
    await vi.advanceTimersByTimeAsync(PAD_LIVE_VALUES_POLL_MS);
    event_bus.emit('connection-broke', { type: 'device_disconnected' });
    read.reject({ type: 'device_disconnected' });
    await settle();
    expect(statuses(w)).toEqual([['error', t('connection_broke', { e: t('device_disconnected') })]]);
    expect(useMainStore().debug_mode).toBe(true);
    stop();
  });
});
