// A fresh interface state over a fake program for each flow test.
import { createPinia, setActivePinia } from 'pinia';
import { vi } from 'vitest';
import type { DeviceInfoSerdi } from '../../client/types';
import { event_bus, type BusEvents } from '../../event_bus';
import { FakeBridge, type Answer } from '../../testing/fake_bridge';
import type { Question, Ui } from '../ui';

export const PLATFORM_ANSWERS: Record<string, Answer> = {
  'platform:window.set_size': null,
  'platform:window.show': null,
  'platform:store.load': null,
  'platform:store.get': null,
  'platform:store.set': null,
  'platform:store.save': null,
  'platform:ready': null,
};

export function entry(device_name: string, firmware_version: string, path = [47, 100, 101, 118, 48]): DeviceInfoSerdi {
  return { path, vendor_id: 0x5d3e, product_id: 0xfe07, interface_number: 0, device_name, firmware_version, serial_number: null };
}

export interface FlowWorld {
  bridge: FakeBridge;
  /** Every bus event, in order, with its payload. */
  events: { name: keyof BusEvents; payload: unknown }[];
  /** The questions asked, answered by `answers` in turn (false once they run out). */
  questions: Question[];
  warnings: string[];
  ui: Ui;
}

export function world(answers: Record<string, Answer>, ui_answers: boolean[] = [], os = 'linux'): FlowWorld {
  setActivePinia(createPinia());
  event_bus.all.clear();
  const bridge = new FakeBridge({ ...PLATFORM_ANSWERS, ...answers }, os).install();
  const events: FlowWorld['events'] = [];
  event_bus.on('*', (name, payload) => events.push({ name, payload }));
  const questions: Question[] = [];
  const warnings: string[] = [];
  const ui: Ui = {
    ask: async (q) => {
      questions.push(q);
      return ui_answers.shift() ?? false;
    },
    warn: (text) => warnings.push(text),
    clear_notices: () => warnings.splice(0),
  };
  return { bridge, events, questions, warnings, ui };
}

/** The header texts shown, in order, as [status, text]. */
export function statuses(w: FlowWorld): [string, string][] {
  return w.events
    .filter((e) => e.name === 'header-msg-update')
    .map((e) => {
      const p = e.payload as BusEvents['header-msg-update'];
      return [p.status, p.str];
    });
}

/** Lets pending promise callbacks run. */
export async function settle(): Promise<void> {
  for (let i = 0; i < 20; i++) await Promise.resolve();
}

export function quiet_console(): void {
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
}
