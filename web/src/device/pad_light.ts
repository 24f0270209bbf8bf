// The lighting part of the three small pads between interface and device units. All three keep
// their colours as texts and their brightness in percent; the 4-key pad adds two speed colours and
// three flags, the SE v2 pad shows its lighting mode as on (Solid) or off.
import type { Light21se, Light3k, Light4k } from '../client/types';
import { hex_to_rgb, rgb_to_hex } from './colour';
import { json_copy } from './json_copy';
import type { FlagMirror, Mirrors } from './mirrors';
import { is_on, on_off } from './on_off';

export type PadLight = Light4k | Light3k | Light21se;

export interface PadLightTraits<L extends PadLight> {
  flags: readonly (FlagMirror & keyof L)[];
  store_more?(copy: L, mirrors: Mirrors): void;
  extract_more?(device: L, mirrors: Partial<Mirrors>): void;
}

export const LIGHTING_MODE_OFF = 0;
export const LIGHTING_MODE_SOLID = 3;

export const LIGHT_4K: PadLightTraits<Light4k> = {
  flags: ['change_color_when_pressed', 'random_color_mode', 'is_flow_delay'],
  store_more(copy, mirrors) {
    copy.low_speed_color = hex_to_rgb(mirrors.low_speed_color);
    copy.high_speed_color = hex_to_rgb(mirrors.high_speed_color);
  },
  extract_more(device, mirrors) {
    mirrors.low_speed_color = rgb_to_hex(device.low_speed_color);
    mirrors.high_speed_color = rgb_to_hex(device.high_speed_color);
  },
};

export const LIGHT_3K: PadLightTraits<Light3k> = {
  flags: [],
  store_more(copy, mirrors) {
    copy.lighting_mode = is_on(mirrors.enable_light) ? LIGHTING_MODE_SOLID : LIGHTING_MODE_OFF;
  },
  // Calibration (1) and Error (2) show as off, and are written back as off.
  extract_more(device, mirrors) {
    mirrors.enable_light = on_off(device.lighting_mode === LIGHTING_MODE_SOLID);
  },
};

export const LIGHT_21SE: PadLightTraits<Light21se> = { flags: [] };

/** A device-unit copy of `light` with the mirrored values; `light` itself is not changed. */
export function store_pad_light<L extends PadLight>(traits: PadLightTraits<L>, light: L, mirrors: Mirrors): L {
  const copy = json_copy(light);
  copy.led_colors = mirrors.led_colors.map(hex_to_rgb);
  copy.max_brightness = Math.round(mirrors.max_brightness / 2);
  const flags = copy as unknown as Record<FlagMirror, boolean>;
  for (const flag of traits.flags) flags[flag] = is_on(mirrors[flag]);
  traits.store_more?.(copy, mirrors);
  return copy;
}

/** The interface copy of a device's lighting part, and the mirrored values it holds. */
export function extract_pad_light<L extends PadLight>(
  traits: PadLightTraits<L>,
  device: L,
): { config: L; mirrors: Partial<Mirrors> } {
  const mirrors: Partial<Mirrors> = {
    led_colors: device.led_colors.map(rgb_to_hex),
    max_brightness: Math.floor(device.max_brightness * 2),
  };
  const flags = device as unknown as Record<FlagMirror, boolean>;
  for (const flag of traits.flags) mirrors[flag] = on_off(flags[flag]);
  traits.extract_more?.(device, mirrors);
  return { config: json_copy(device), mirrors };
}
