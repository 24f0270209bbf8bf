// The keyboard's two binding layers: what each key shows, and binding a key on the layer in view.
import type { DeviceKb, KeyValue } from '../client/types';
import { FN_KEY, NO_KEY, is_fn_key } from './palette';

/** 0: the normal layer; 1: the Fn layer. */
export type Layer = 0 | 1;

/**
 * The bindings drawn on the keys: the normal layer, or the Fn layer with the Fn key shown on every
 * key whose normal binding is the Fn key.
 */
export function shown_bindings(config: DeviceKb, layer: Layer): KeyValue[] {
  if (layer === 0) return config.normal_layer.map((value) => ({ ...value }));
  return config.fn_layer.map((value, i) => (is_fn_key(config.normal_layer[i]) ? { ...FN_KEY } : { ...value }));
}

/** `bound`, or the message key of the warning that refused the binding. */
export type BindOutcome = 'bound' | 'fn_lock' | 'key_locked';

/**
 * Binds key `index` on `layer` to `value` (null clears it). On the Fn layer the Fn key cannot be
 * placed, and a key whose normal binding is the Fn key cannot be changed.
 */
export function bind_key(config: DeviceKb, layer: Layer, index: number, value: KeyValue | null): BindOutcome {
  const binding: KeyValue = { ...(value ?? NO_KEY) };
  if (layer === 0) {
    config.normal_layer[index] = binding;
    return 'bound';
  }
  if (is_fn_key(binding)) return 'fn_lock';
  if (is_fn_key(config.normal_layer[index])) return 'key_locked';
  config.fn_layer[index] = binding;
  return 'bound';
}
