// A connected 64-key keyboard over a fake program, for the keyboard page's flow tests.
import type { DeviceKb } from '../../client/types';
import { device_kb } from '../../device/tests/fixtures';
import { useDeviceStore } from '../../stores/device';
import { useMainStore } from '../../stores/main';
import type { Answer } from '../../testing/fake_bridge';
import { entry, world, type FlowWorld } from './setup';

/** What the keyboard answers unless a test says otherwise; `kb` is its configuration in device units. */
export function keyboard_answers(kb: DeviceKb = device_kb()): Record<string, Answer> {
  return {
    get_default_key_config_kb: device_kb({ max_brightness: 50, hall_filter: 0 }),
    set_key_config_kb: null,
    save_key_config_kb: null,
    get_keystates_kb: Array(64).fill(1),
    get_key_calibrate_status_kb: Array(64).fill(true),
    get_debug_value_kb: Array.from({ length: 64 }, () => ({ adc_value: 0, linear_value: 0, press_percentage: 0, key_state: 1 })),
    get_key_config_kb: kb,
  };
}

/** The keyboard connected and read, as the connect flow leaves it. */
export async function keyboard_world(answers: Record<string, Answer> = {}, kb: DeviceKb = device_kb()): Promise<FlowWorld> {
  const w = world({ ...keyboard_answers(kb), ...answers });
  const device = useDeviceStore();
  device.device_hid_info = entry('Tamsel', '0.1.3');
  device.extract_key_config_tamsel(kb);
  device.connected = true;
  await useMainStore().load();
  return w;
}

/** The arguments of every call of `cmd`. */
export function sent(w: FlowWorld, cmd: string): Record<string, unknown>[] {
  return w.bridge.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
}

export function event_names(w: FlowWorld): string[] {
  return w.events.map((e) => e.name);
}

/** The busy-state events in order: header-loading, loading and loaded. */
export function busy_events(w: FlowWorld): string[] {
  return event_names(w).filter((n) => n === 'loading' || n === 'loaded' || n === 'header-loading');
}
