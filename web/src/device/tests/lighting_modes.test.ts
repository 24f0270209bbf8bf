import { describe, expect, it } from 'vitest';
import { BROWSE_MENU, LightingMode as M, MODES_21SE, MODES_4K, MODE_LABELS, shown_controls } from '../lighting_modes';

const COLOURS = ['led-color-0', 'led-color-1', 'led-color-2', 'led-color-3'];

describe('the controls each browsed mode shows', () => {
  const cases = [
    { mode: 'Solid', value: M.Solid, shown: [...COLOURS, 'max-brightness'] },
    { mode: 'RainbowMode', value: M.RainbowMode, shown: ['max-brightness', 'rainbow-speed'] },
    { mode: 'RainbowFlowMode', value: M.RainbowFlowMode, shown: ['max-brightness', 'rainbow-flow-speed', 'color-change-rate', 'is-flow-delay'] },
    { mode: 'BreatheGlowAsyncMode', value: M.BreatheGlowAsyncMode, shown: ['max-brightness', 'max-keep-time', 'min-keep-time', 'breathing-speed'] },
    { mode: 'BreatheGlowMode', value: M.BreatheGlowMode, shown: ['max-brightness', 'max-keep-time', 'min-keep-time', 'breathing-speed'] },
    { mode: 'RainDropMode', value: M.RainDropMode, shown: ['max-brightness', 'rain-drop-speed', 'random-rain-chance'] },
    {
      mode: 'TapToGlowMode',
      value: M.TapToGlowMode,
      shown: [...COLOURS, 'max-brightness', 'tap-to-glow-speed', 'random-color-mode', 'change-color-when-pressed'],
    },
    {
      mode: 'SpeedLightMode',
      value: M.SpeedLightMode,
      shown: [...COLOURS, 'max-brightness', 'high-speed-color', 'low-speed-color', 'increase-difficulty'],
    },
    { mode: 'PressRadianceMode', value: M.PressRadianceMode, shown: [...COLOURS, 'max-brightness'] },
    { mode: 'Off', value: M.Off, shown: [] },
  ];
  it.each(cases)('$mode', ({ value, shown }) => {
    expect(shown_controls(value)).toEqual(shown);
  });
});

describe('the mode lists', () => {
  const names = (modes: readonly number[]) => modes.map((m) => MODE_LABELS[m as M]);
  it('the lighting tab offers seven modes, neither Off nor the two the pad sets itself', () => {
    expect(names(BROWSE_MENU)).toEqual(['solid', 'rainbow_gradient_switch', 'rainbow_flow', 'rainbow_breath_switch', 'rain_drop', 'press_and_light', 'speed_press']);
  });
  it('the 4-key selects offer ten modes with the speedometer, the SE v2.1 nine without', () => {
    expect(MODES_4K).toHaveLength(10);
    expect(MODES_4K).toContain(M.SpeedLightMode);
    expect(MODES_21SE).toEqual(MODES_4K.filter((m) => m !== M.SpeedLightMode));
    expect(MODES_4K).not.toContain(M.Calibration);
    expect(MODES_4K).not.toContain(M.Error);
  });
});
