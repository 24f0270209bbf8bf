import { afterEach, describe, expect, it, vi } from 'vitest';
import { catalogues, setLanguage, t } from '../../i18n';
import { error_text, type Translate } from '../error_text';

// Two small catalogues standing in for the real ones: a key found nowhere comes back as itself.
const CATALOGUES: Record<string, Record<string, string>> = {
  en: {
    device_disconnected: 'Device not connected',
    device_not_found: 'Device not found',
    invalid_packet: 'Unknown packet format',
    config_cbor_parse_failed: 'Failed to parse configuration data',
    read_packet_failed: 'Failed to read packet',
    no_firmware_data: 'No firmware data',
  },
  zh: { config_cbor_parse_failed: '配置数据解析失败', device_disconnected: '设备未连接' },
};
const translate_in = (lang: string): Translate => (key) => CATALOGUES[lang][key] ?? CATALOGUES.zh[key] ?? key;

afterEach(() => vi.restoreAllMocks());

describe('error_text', () => {
  const cases: { name: string; failure: unknown; lang?: string; text: string }[] = [
    { name: 'kind device_disconnected without data', failure: { type: 'device_disconnected' }, text: 'Device not connected' },
    { name: 'kind device_not_found without data', failure: { type: 'device_not_found' }, text: 'Device not found' },
    { name: 'device error invalid_packet', failure: { type: 'brinvex', data: 'invalid_packet' }, text: 'Unknown packet format' },
    { name: 'device error config_cbor_parse_failed', failure: { type: 'brinvex', data: 'config_cbor_parse_failed' }, text: 'Failed to parse configuration data' },
    { name: 'the same in Chinese', failure: { type: 'brinvex', data: 'config_cbor_parse_failed' }, lang: 'zh', text: '配置数据解析失败' },
    { name: 'device error read_packet_failed', failure: { type: 'brinvex', data: 'read_packet_failed' }, text: 'Failed to read packet' },
    { name: 'upload error device_disconnected', failure: { type: 'iap', data: 'device_disconnected' }, text: 'Device not connected' },
    { name: 'upload error no_firmware_data', failure: { type: 'iap', data: 'no_firmware_data' }, text: 'No firmware data' },
    { name: 'empty_config has no key', failure: { type: 'brinvex', data: 'empty_config' }, text: 'empty_config' },
    { name: 'empty_config has no key in Chinese either', failure: { type: 'brinvex', data: 'empty_config' }, lang: 'zh', text: 'empty_config' },
    {
      name: 'a check failure with its values is shown as written',
      failure: { type: 'brinvex', data: 'config_data_check_failed, key: dead_zone, data: 200' },
      text: 'config_data_check_failed, key: dead_zone, data: 200',
    },
    { name: 'the core\'s Chinese device text', failure: { type: 'brinvex', data: '数据交互时出错' }, text: '数据交互时出错' },
    { name: 'a network error text', failure: { type: 'network', data: 'operation timed out' }, text: 'operation timed out' },
    { name: 'an empty data falls back to the kind', failure: { type: 'iap', data: '' }, text: 'iap' },
    { name: 'an empty data falls back to a kind that is a key', failure: { type: 'device_disconnected', data: '' }, text: 'Device not connected' },
    { name: 'a data that is no text falls back to the kind', failure: { type: 'device_not_found', data: 5 }, text: 'Device not found' },
  ];
  it.each(cases)('$name', ({ failure, lang, text }) => {
    expect(error_text(translate_in(lang ?? 'en'), failure)).toBe(text);
  });

  const plain: { name: string; failure: unknown; text: string }[] = [
    { name: 'a text of the bridge', failure: 'invalid args `config` for command set_key_config_4k', text: 'invalid args `config` for command set_key_config_4k' },
    { name: 'an exception of the interface', failure: new TypeError('x is undefined'), text: 'TypeError: x is undefined' },
    { name: 'an object without kind or text', failure: { reason: 1 }, text: '{"reason":1}' },
    { name: 'an object with an empty kind', failure: { type: '' }, text: '{"type":""}' },
    { name: 'undefined', failure: undefined, text: 'undefined' },
  ];
  it.each(plain)('$name is written to the console and shown as its own text, in every language', ({ failure, text }) => {
    const console_error = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(error_text(translate_in('en'), failure)).toBe(text);
    expect(error_text(translate_in('zh'), failure)).toBe(text);
    expect(console_error).toHaveBeenCalledWith(failure);
  });

  it('a text of the bridge that happens to be a key is still shown unchanged', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(error_text(translate_in('en'), 'device_not_found')).toBe('device_not_found');
  });
});

describe('error_text with the interface catalogues', () => {
  afterEach(() => setLanguage('en'));
  const cases = [
    { name: 'an unreadable configuration in English', lang: 'en', failure: { type: 'brinvex', data: 'config_cbor_parse_failed' }, text: 'Failed to parse configuration data' },
    { name: 'an unreadable configuration in Chinese', lang: 'zh', failure: { type: 'brinvex', data: 'config_cbor_parse_failed' }, text: catalogues.zh.config_cbor_parse_failed },
    { name: 'an upload refused as too large', lang: 'en', failure: { type: 'iap', data: 'firmware_too_large' }, text: catalogues.en.firmware_too_large },
    { name: 'a vanished device in Korean', lang: 'ko', failure: { type: 'device_disconnected' }, text: '장치가 연결되지 않음' },
    { name: 'empty_config in Japanese', lang: 'ja', failure: { type: 'brinvex', data: 'empty_config' }, text: 'empty_config' },
    { name: 'a text with a brace and an at sign', lang: 'en', failure: { type: 'io', data: 'cannot open {x} @ |y|' }, text: 'cannot open {x} @ |y|' },
  ] as const;
  it.each(cases)('$name', ({ lang, failure, text }) => {
    setLanguage(lang);
    expect(error_text(t, failure)).toBe(text);
  });
});
