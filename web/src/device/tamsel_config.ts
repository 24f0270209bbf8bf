// The 64-key keyboard's configuration between interface and device units: travel in percent (steps
// of one half) here, twice that on the device; brightness in percent here, half on the device.
import type { DeviceKb, RtKeyConfig } from '../client/types';
import { hex_to_rgb, rgb_to_hex } from './colour';
import { json_copy } from './json_copy';
import type { Mirrors } from './mirrors';
import { is_on, on_off } from './on_off';

const TRAVEL = ['press_percentage', 'release_percentage', 'dead_zone', 'release_dead_zone'] as const;

function map_travel(config: DeviceKb, f: (value: number) => number): void {
  for (const key of config.keys) {
    for (const field of TRAVEL) (key as RtKeyConfig)[field] = f(key[field]);
  }
}

/** A device-unit copy of `config` with the mirrored values; `config` itself is not changed. */
export function store_tamsel(config: DeviceKb, mirrors: Mirrors): DeviceKb {
  const copy = json_copy(config);
  copy.jitters_elimination_time = Math.round(mirrors.jitters_elimination_time * 8);
  copy.high_reportrate = is_on(mirrors.enable_hs);
  copy.key_proof = is_on(mirrors.key_proof);
  copy.auto_calibration = is_on(mirrors.auto_calibration);
  copy.hall_filter = mirrors.hall_filter;
  copy.max_brightness = Math.floor(mirrors.max_brightness / 2);
  copy.led_color = hex_to_rgb(mirrors.led_colors[0]);
  map_travel(copy, (v) => Math.floor(v * 2));
  return copy;
}

/** The interface copy of a device's configuration, and the mirrored values it holds. */
export function extract_tamsel(device: DeviceKb): { config: DeviceKb; mirrors: Partial<Mirrors> } {
  const config = json_copy(device);
  map_travel(config, (v) => v / 2);
  return {
    config,
    mirrors: {
      jitters_elimination_time: device.jitters_elimination_time / 8,
      enable_hs: on_off(device.high_reportrate),
      key_proof: on_off(device.key_proof),
      auto_calibration: on_off(device.auto_calibration),
      hall_filter: device.hall_filter,
      max_brightness: Math.floor(device.max_brightness * 2),
      led_colors: [rgb_to_hex(device.led_color)],
    },
  };
}
