import { createPinia, setActivePinia } from 'pinia';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { OnOff } from '../../device/on_off';
import { i18n } from '../../i18n';
import { FakeBridge, remove_bridge } from '../../testing/fake_bridge';
import { PRESETS_FILE, SETTINGS_FILE, useMainStore } from '../main';

/** Store files as the program keeps them: file name to key to value. */
function stores(files: Record<string, Record<string, unknown>>, more: Record<string, unknown> = {}) {
  const get = ({ name, key }: Record<string, unknown>) => files[name as string]?.[key as string] ?? null;
  const set = ({ name, key, value }: Record<string, unknown>) => {
    (files[name as string] ??= {})[key as string] = value;
    return null;
  };
  return new FakeBridge({ 'platform:store.load': null, 'platform:store.get': get, 'platform:store.set': set, 'platform:store.save': null, ...more }).install();
}

function fresh_store(language?: string) {
  if (language !== undefined) vi.stubGlobal('navigator', { language });
  setActivePinia(createPinia());
  return useMainStore();
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  remove_bridge();
});

describe('the language at start', () => {
  const cases = [
    { name: 'no stored choice, web view zh-CN', web: 'zh-CN', stored: undefined, lang: 'zh' },
    { name: 'no stored choice, web view zh-TW', web: 'zh-TW', stored: undefined, lang: 'en' },
    { name: 'no stored choice, web view ja', web: 'ja-JP', stored: undefined, lang: 'en' },
    { name: 'no stored choice, web view bare zh', web: 'zh', stored: undefined, lang: 'en' },
    { name: 'stored ko beats the web view', web: 'zh-CN', stored: 'ko', lang: 'ko' },
    { name: 'stored zhHant', web: 'en-US', stored: 'zhHant', lang: 'zhHant' },
    { name: 'stored fr is refused', web: 'zh-CN', stored: 'fr', lang: 'zh' },
    { name: 'stored EN is refused', web: 'en-US', stored: 'EN', lang: 'en' },
    { name: 'stored zh-CN is refused', web: 'en-US', stored: 'zh-CN', lang: 'en' },
    { name: 'stored empty text is ignored', web: 'zh-CN', stored: '', lang: 'zh' },
    { name: 'stored number is ignored', web: 'en-US', stored: 3, lang: 'en' },
  ];
  it.each(cases)('$name', async ({ web, stored, lang }) => {
    const files: Record<string, Record<string, unknown>> = stored === undefined ? {} : { [SETTINGS_FILE]: { language: stored } };
    stores(files);
    const main = fresh_store(web);
    await main.load();
    await main.save();
    expect(main.lang).toBe(lang);
    expect((i18n.global.locale as unknown as { value: string }).value).toBe(lang);
    expect(files[SETTINGS_FILE].language).toBe(lang);
  });
});

describe('load and save', () => {
  it('a first start writes both files with the defaults, settings first', async () => {
    const files: Record<string, Record<string, unknown>> = {};
    const bridge = stores(files);
    const main = fresh_store('en-US');
    await main.load();
    await main.save();
    expect(files).toEqual({
      [SETTINGS_FILE]: { language: 'en', bottom_dz_available: false },
      [PRESETS_FILE]: { presets: [] },
    });
    const saves = bridge.calls.filter((c) => c.cmd === 'platform:store.save').map((c) => c.args.name);
    expect(saves).toEqual([SETTINGS_FILE, PRESETS_FILE]);
  });

  const dz = [
    { name: 'true is On', stored: true, value: OnOff.On },
    { name: 'false is Off', stored: false, value: OnOff.Off },
    { name: 'missing is Off', stored: undefined, value: OnOff.Off },
    { name: 'the text "true" is Off', stored: 'true', value: OnOff.Off },
  ];
  it.each(dz)('bottom dead zone: $name', async ({ stored, value }) => {
    stores({ [SETTINGS_FILE]: stored === undefined ? {} : { bottom_dz_available: stored } });
    const main = fresh_store();
    await main.load();
    expect(main.bottom_dz_available).toBe(value);
  });

  it('presets are read and written back unchanged', async () => {
    const presets = [{ id: 'a', name: 'one', device: { device_name: 'Tamsel', serial_number: null }, config: { key_layers: null, key_configs: null } }];
    const files: Record<string, Record<string, unknown>> = { [PRESETS_FILE]: { presets } };
    stores(files);
    const main = fresh_store();
    await main.load();
    expect(main.presets).toEqual(presets);
    await main.save();
    expect(files[PRESETS_FILE].presets).toEqual(presets);
  });

  it('a presets value that is no list is kept aside in the file before the empty list is written', async () => {
    const files: Record<string, Record<string, unknown>> = { [PRESETS_FILE]: { presets: { broken: true } } };
    stores(files);
    const main = fresh_store();
    await main.load();
    await main.save();
    expect(main.presets).toEqual([]);
    const aside = Object.keys(files[PRESETS_FILE]).filter((k) => k.startsWith('presets.damaged-'));
    expect(aside).toHaveLength(1);
    expect(files[PRESETS_FILE][aside[0]]).toEqual({ broken: true });
    expect(files[PRESETS_FILE].presets).toEqual([]);
  });

  it('a presets file that cannot be read is never written over, and the settings still load', async () => {
    const files: Record<string, Record<string, unknown>> = { [SETTINGS_FILE]: { language: 'ja' } };
    const bridge = stores(files, {
      'platform:store.load': ({ name }: Record<string, unknown>) => {
        if (name === PRESETS_FILE) throw 'cannot read .device.presets.dat';
        return null;
      },
    });
    const main = fresh_store();
    await expect(main.load()).rejects.toBe('cannot read .device.presets.dat');
    expect(main.lang).toBe('ja');
    await main.save();
    expect(bridge.calls.filter((c) => c.cmd === 'platform:store.save').map((c) => c.args.name)).toEqual([SETTINGS_FILE]);
    expect(files[PRESETS_FILE]).toBeUndefined();
  });

  it('a settings file that cannot be written does not keep the presets from being saved', async () => {
    const files: Record<string, Record<string, unknown>> = {};
    const bridge = stores(files, {
      'platform:store.save': ({ name }: Record<string, unknown>) => {
        if (name === SETTINGS_FILE) throw 'disk full';
        return null;
      },
    });
    const main = fresh_store();
    await main.load();
    await expect(main.save()).rejects.toBe('disk full');
    expect(bridge.calls.filter((c) => c.cmd === 'platform:store.save').map((c) => c.args.name)).toEqual([SETTINGS_FILE, PRESETS_FILE]);
  });
});

describe('setLang', () => {
  it('takes only the five codes', () => {
    stores({});
    const main = fresh_store('en-US');
    expect(['zh', 'ko', 'zhHant', 'ja', 'en'].map((c) => main.setLang(c))).toEqual([true, true, true, true, true]);
    expect(['fr', 'EN', 'zh-Hant', '', null].map((c) => main.setLang(c))).toEqual([false, false, false, false, false]);
    expect(main.lang).toBe('en');
  });
});

