import { afterEach, describe, expect, it, vi } from 'vitest';
import { createSSRApp, defineComponent, h } from 'vue';
import { renderToString } from 'vue/server-renderer';
import { catalogues, createCatalogueI18n, currentLanguage, i18n, setLanguage, t, type MessageParams } from './index';

afterEach(() => {
  setLanguage('en');
  vi.restoreAllMocks();
});

// A small stand-in catalogue set: one key in every language, some only in English or only in the
// fallback language, and keys shaped like paths.
const tables = {
  en: { everywhere: 'en everywhere', only_en: 'en only', 'a.b': 'flat a.b', a: 'plain a' },
  zh: { everywhere: 'zh everywhere', only_zh: 'zh only', 'x.y z': 'zh dotted' },
  ja: { everywhere: 'ja everywhere' },
  ko: {},
  zhHant: { 'text.with': 'mail @:everywhere | {e} | {\'{\'} @.upper:a %s <b>x</b> 100%' },
};

function lookUp(locale: string, key: string, params?: MessageParams): string {
  const { global } = createCatalogueI18n(tables, locale);
  return params === undefined ? global.t(key) : global.t(key, params);
}

describe('look-up order: current language, then "zh", then the key itself', () => {
  it.each([
    ['found in the current language', 'ja', 'everywhere', 'ja everywhere'],
    ['missing here, taken from zh', 'ja', 'only_zh', 'zh only'],
    ['missing in an empty catalogue, taken from zh', 'ko', 'everywhere', 'zh everywhere'],
    ['English is no fallback', 'ja', 'only_en', 'only_en'],
    ['zh itself has nothing further', 'zh', 'only_en', 'only_en'],
    ['found nowhere', 'en', 'no_such_key', 'no_such_key'],
    ['found nowhere, placeholders left unfilled', 'en', 'failed: {e}', 'failed: {e}'],
    ['a dotted key is one flat key', 'en', 'a.b', 'flat a.b'],
    ['a dotted key is no path into a shorter key', 'en', 'a.c', 'a.c'],
    ['a bracketed key is no path either', 'en', "['a.b']", "['a.b']"],
    ['a key with a dot and a space, through the fallback', 'ko', 'x.y z', 'zh dotted'],
    ['keys are case-sensitive', 'en', 'Everywhere', 'Everywhere'],
  ])('%s', (_name, locale, key, expected) => {
    expect(lookUp(locale, key, { e: 'x' })).toBe(expected);
  });
});

describe('texts are plain apart from named placeholders', () => {
  it.each([
    ['message syntax shows literally', { e: 'E' }, "mail @:everywhere | E | {'{'} @.upper:a %s <b>x</b> 100%"],
    ['a value is inserted as it stands, never filled again', { e: '{e} $& @:a' }, "mail @:everywhere | {e} $& @:a | {'{'} @.upper:a %s <b>x</b> 100%"],
    ['a placeholder without a value stays as written', undefined, "mail @:everywhere | {e} | {'{'} @.upper:a %s <b>x</b> 100%"],
  ])('%s', (_name, params, expected) => {
    expect(lookUp('zhHant', 'text.with', params)).toBe(expected);
  });

  it.each([
    ['an error text with values after the kind', 'config_data_check_failed, 1, 2 | {"a": @x}'],
    ['a kind the catalogue lacks', 'empty_config'],
    ['a key shaped as linked message', '@:connect'],
  ])('a key found nowhere comes back unchanged: %s', (_name, key) => {
    expect(lookUp('en', key)).toBe(key);
  });
});

describe('the catalogues through the shared look-up', () => {
  it.each([
    ['en', 'led_color_num', { num: 'K2' }, 'Color (K2)'],
    ['zh', 'led_color_num', { num: 'K4' }, '颜色（K4）'],
    ['en', 'connected_device', { version: '1.2.3' }, 'Device connected, firmware version: 1.2.3'],
    ['ko', 'bad_firmware_version', { version: 7 }, '장치 버전(7)이 이 프로그램과 일치하지 않습니다, 펌웨어를 업데이트하세요'],
    ['en', 'connection_broke', { e: 'Device not found' }, 'Connection error, reason: Device not found'],
    ['ja', 'sync_error', { e: 'empty_config' }, '設定の同期に失敗しました。エラー原因：empty_config'],
    ['en', 'connected_device', undefined, 'Device connected, firmware version: {version}'],
  ] as const)('%s %s with %o', (code, key, params, expected) => {
    setLanguage(code);
    expect(t(key, params)).toBe(expected);
  });

  it.each([
    ['snake_case', 'no_device', 'Please connect the device first', '먼저 장치를 연결하세요'],
    ['hyphens', 'ya-gan-mo-shi', 'Pressure Sensing Mode', '압력 모드'],
    ['hyphens', 'firmware-file-error', 'Firmware file mismatch, please check', '펌웨어 파일이 일치하지 않습니다, 확인하세요'],
    ['hyphens', 'select-device', 'Select the device to connect', '연결할 장치를 선택하세요'],
    ['CamelCase', 'BasicKeys', 'Basic Characters', '기본 문자'],
    ['CamelCase', 'MouseKeys', 'Mouse Keys', '마우스 키'],
    ['a device name', 'Brinvex', 'Brinvex V2', 'Brinvex V2'],
    ['a device name with spaces', 'Brinvex SE v2', 'Brinvex SE v2', 'Brinvex SE v2'],
    ['a device name', 'Tamsel', 'Tamsel', 'Tamsel'],
    ['an error text the core sends', 'invalid_packet', 'Unknown packet format', '알 수 없는 패킷 형식'],
    ['an upload error the core sends', 'firmware_too_large', 'Firmware file too large', '펌웨어 파일이 너무 큽니다'],
    ['wrong case', 'basickeys', 'basickeys', 'basickeys'],
    ['a prototype member', 'toString', 'toString', 'toString'],
    ['a prototype member', 'constructor', 'constructor', 'constructor'],
    ['a prototype member', '__proto__', '__proto__', '__proto__'],
    ['a prototype member', 'hasOwnProperty', 'hasOwnProperty', 'hasOwnProperty'],
  ])('%s: %s', (_kind, key, english, korean) => {
    expect(t(key)).toBe(english);
    setLanguage('ko');
    expect(t(key)).toBe(korean);
  });

  it('says nothing on the console for missing keys and fallbacks', () => {
    const warn = vi.spyOn(console, 'warn');
    const error = vi.spyOn(console, 'error');
    setLanguage('ja');
    t('no_such_key');
    t('config_data_check_failed, 1');
    lookUp('ko', 'everywhere');
    lookUp('en', 'a.c');
    expect([warn.mock.calls, error.mock.calls]).toEqual([[], []]);
  });
});

describe('switching the language', () => {
  it.each([
    ['en', true],
    ['zh', true],
    ['zhHant', true],
    ['ja', true],
    ['ko', true],
    ['fr', false],
    ['EN', false],
    ['zh-CN', false],
    ['zh-Hant', false],
    ['zhhant', false],
    ['', false],
  ])('%o accepted: %s', (code, accepted) => {
    setLanguage('ja');
    expect(setLanguage(code)).toBe(accepted);
    expect(currentLanguage()).toBe(accepted ? code : 'ja');
    expect(t('device_disconnected')).toBe(accepted ? catalogues[currentLanguage()].device_disconnected : 'デバイスが切断されました');
  });

  it('reaches texts rendered through $t in components', async () => {
    const Status = defineComponent({
      render() {
        return h('span', `${this.$t('device_disconnected')} / ${this.$t('led_color_num', { num: 'K1' })}`);
      },
    });
    const render = () => {
      const app = createSSRApp(Status);
      app.use(i18n);
      return renderToString(app);
    };
    expect(await render()).toBe('<span>Device not connected / Color (K1)</span>');
    setLanguage('zhHant');
    expect(await render()).toBe('<span>設備未連接 / 顏色（K1）</span>');
  });
});
