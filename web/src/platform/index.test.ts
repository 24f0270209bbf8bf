import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Store, currentWindow, invoke, listen, osType, ready } from './index';

type Call = { cmd: string; args: Record<string, unknown> };

function fakeBridge(answers: Record<string, unknown> = {}) {
  const calls: Call[] = [];
  const listeners = new Map<string, (payload: unknown) => void>();
  const bridge = {
    osType: 'linux',
    invoke: vi.fn(async (cmd: string, args: Record<string, unknown>) => {
      calls.push({ cmd, args });
      if (cmd === 'fails') throw { type: 'device_disconnected' };
      return answers[cmd] ?? null;
    }),
    listen: vi.fn((event: string, cb: (payload: unknown) => void) => {
      listeners.set(event, cb);
      return () => listeners.delete(event);
    }),
  };
  return { bridge, calls, listeners };
}

describe('the door to the program', () => {
  let fake: ReturnType<typeof fakeBridge>;
  beforeEach(() => {
    fake = fakeBridge({ echo: { a: 1 }, 'platform:store.get': null });
    (globalThis as Record<string, unknown>).__BRINVEX_IPC__ = fake.bridge;
  });
  afterEach(() => {
    delete (globalThis as Record<string, unknown>).__BRINVEX_IPC__;
  });

  it('invokes commands with an object of arguments and passes failures on unchanged', async () => {
    await expect(invoke('echo', { x: 1 })).resolves.toEqual({ a: 1 });
    await invoke('no_args');
    expect(fake.calls).toEqual([
      { cmd: 'echo', args: { x: 1 } },
      { cmd: 'no_args', args: {} },
    ]);
    await expect(invoke('fails')).rejects.toEqual({ type: 'device_disconnected' });
  });

  it('maps the window and store operations onto the platform commands', async () => {
    await currentWindow.setSize(1200, 750);
    await currentWindow.show();
    const store = await Store.load('.settings.dat');
    await store.set('language', 'en');
    await store.set('gone', undefined);
    await store.save();
    await ready();
    expect(fake.calls).toEqual([
      { cmd: 'platform:window.set_size', args: { width: 1200, height: 750 } },
      { cmd: 'platform:window.show', args: {} },
      { cmd: 'platform:store.load', args: { name: '.settings.dat' } },
      { cmd: 'platform:store.set', args: { name: '.settings.dat', key: 'language', value: 'en' } },
      { cmd: 'platform:store.set', args: { name: '.settings.dat', key: 'gone', value: null } },
      { cmd: 'platform:store.save', args: { name: '.settings.dat' } },
      { cmd: 'platform:ready', args: {} },
    ]);
  });

  it('reads an absent store value as undefined', async () => {
    const store = await Store.load('.device.presets.dat');
    await expect(store.get('presets')).resolves.toBeUndefined();
  });

  it('hands events to listeners until unlistened, theme changes included', () => {
    const seen: unknown[] = [];
    const stop = listen('iap_process', (p) => seen.push(p));
    currentWindow.onThemeChanged((t) => seen.push(t));
    fake.listeners.get('iap_process')!([60, 1]);
    fake.listeners.get('platform:theme-changed')!('dark');
    stop();
    expect(fake.listeners.has('iap_process')).toBe(false);
    expect(seen).toEqual([[60, 1], 'dark']);
    expect(osType()).toBe('linux');
  });

  it('fails clearly outside the program', async () => {
    delete (globalThis as Record<string, unknown>).__BRINVEX_IPC__;
    await expect(invoke('echo')).rejects.toThrow('not reachable');
  });
});
