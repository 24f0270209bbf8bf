import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ref } from 'vue';
import { useMainStore } from '../../stores/main';
import { fail } from '../../testing/fake_bridge';
import { t } from '../../i18n';
import { start, start_device_poll } from '../start';
import { quiet_console, settle, world } from './setup';

const START_ANSWERS = {
  get_latest_version: fail('network', 'no network'),
  get_theme: 'dark',
  get_firmware_4k_version: ['0.1.1'],
  get_firmware_3k_version: ['0.1.1'],
  get_firmware_21se_version: ['0.1.2'],
  get_firmware_kb_version: ['0.1.3', '0.1.2'],
  refresh_devices: false,
};

beforeEach(() => quiet_console());
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('the start', () => {
  it('runs its steps in order and ends with the list reload', async () => {
    vi.useFakeTimers();
    const w = world(START_ANSWERS);
    const theme = ref<'light' | 'dark'>('light');
    await start(theme);
    const order = w.bridge.calls.map((c) => c.cmd).filter((c) => !['platform:store.get', 'platform:store.set'].includes(c));
    expect(order).toEqual([
      'platform:store.load',
      'platform:store.load',
      'platform:store.save',
      'platform:store.save',
      'get_latest_version',
      'get_theme',
      'platform:window.set_size',
      'platform:window.show',
      'get_firmware_4k_version',
      'get_firmware_3k_version',
      'get_firmware_21se_version',
      'get_firmware_kb_version',
    ]);
    expect(w.bridge.calls.find((c) => c.cmd === 'platform:window.set_size')!.args).toEqual({ width: 800, height: 600 });
    expect(theme.value).toBe('dark');
    const main = useMainStore();
    expect(main.firmware_versions).toEqual({ Brinvex: ['0.1.1'], 'Brinvex SE v2': ['0.1.1'], 'Brinvex SE v2.1': ['0.1.2'], Tamsel: ['0.1.3', '0.1.2'] });
    expect(main.status_str).toBe(t('device_disconnected'));
    expect(w.events.map((e) => e.name)).toEqual(['refresh-device-list']);
    expect(main.version_info).toBeUndefined();
  });

  it('follows the theme when the window says it changed', async () => {
    vi.useFakeTimers();
    const w = world({ ...START_ANSWERS, get_theme: 'light' });
    const theme = ref<'light' | 'dark'>('light');
    await start(theme);
    w.bridge.answers.get_theme = 'dark';
    w.bridge.emit('platform:theme-changed', 'dark');
    await settle();
    expect(theme.value).toBe('dark');
  });

  it('shows the window even when the store files, the theme and the firmware lists all fail', async () => {
    vi.useFakeTimers();
    const w = world({ 'platform:store.load': fail('io', 'cannot read .settings.dat'), refresh_devices: false });
    await start(ref('light'));
    expect(w.bridge.calls.map((c) => c.cmd)).toContain('platform:window.show');
    expect(w.events.map((e) => e.name)).toEqual(['refresh-device-list']);
    expect(useMainStore().status_str).toBe(t('device_disconnected'));
  });
});

describe('the device poll', () => {
  it('asks once a second and reloads the list only when the devices changed', async () => {
    vi.useFakeTimers();
    const answers = [false, true, false];
    const w = world({ refresh_devices: () => answers.shift() ?? false });
    const stop = start_device_poll();
    for (let i = 0; i < 3; i++) await vi.advanceTimersByTimeAsync(1000);
    stop();
    expect(w.bridge.commands()).toEqual(['refresh_devices', 'refresh_devices', 'refresh_devices']);
    expect(w.events.map((e) => e.name)).toEqual(['refresh-device-list']);
  });

  it('skips a tick while the previous request still waits', async () => {
    vi.useFakeTimers();
    let answer!: (changed: boolean) => void;
    const w = world({ refresh_devices: () => new Promise<boolean>((r) => (answer = r)) });
    const stop = start_device_poll();
    await vi.advanceTimersByTimeAsync(3500);
    expect(w.bridge.commands()).toEqual(['refresh_devices']);
    answer(true);
    await vi.advanceTimersByTimeAsync(1000);
    stop();
    expect(w.bridge.commands()).toEqual(['refresh_devices', 'refresh_devices']);
    expect(w.events.map((e) => e.name)).toEqual(['refresh-device-list']);
  });

  it('drops a failed request and asks again a second later', async () => {
    vi.useFakeTimers();
    const w = world({ refresh_devices: fail('io', 'x') });
    const stop = start_device_poll();
    await vi.advanceTimersByTimeAsync(2000);
    stop();
    expect(w.bridge.commands()).toEqual(['refresh_devices', 'refresh_devices']);
    expect(useMainStore().refreshing_devices).toBe(false);
  });
});
