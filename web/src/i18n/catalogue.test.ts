import { describe, expect, it } from 'vitest';
import { catalogues, type Catalogue } from './catalogue';
import { languages } from './languages';

const english = catalogues.en;
const englishKeys = Object.keys(english);

function placeholders(text: string): string[] {
  return [...text.matchAll(/\{([A-Za-z_][A-Za-z0-9_]*)\}/g)].map((m) => m[1]).sort();
}

describe('the five catalogues', () => {
  it('are there for exactly the five languages', () => {
    expect(Object.keys(catalogues).sort()).toEqual(languages.map((l) => l.code).sort());
  });

  it('hold the full key list of the English table', () => {
    expect(englishKeys).toHaveLength(199);
    expect(new Set(englishKeys).size).toBe(englishKeys.length);
  });

  it.each(languages.map((l) => [l.code, catalogues[l.code]] as [string, Catalogue]))(
    '%s has the same keys in the same order, and the same placeholders per key, as English',
    (_code, catalogue) => {
      expect(Object.keys(catalogue)).toEqual(englishKeys);
      const differing = englishKeys.filter(
        (k) => placeholders(catalogue[k as keyof Catalogue]).join() !== placeholders(english[k as keyof Catalogue]).join(),
      );
      expect(differing).toEqual([]);
    },
  );

  it.each(languages.map((l) => [l.code, catalogues[l.code]] as [string, Catalogue]))(
    '%s texts are single non-empty lines whose only braces are placeholders',
    (_code, catalogue) => {
      const bad = Object.entries(catalogue).filter(([, text]) => {
        const braces = (text.match(/[{}]/g) ?? []).length;
        return text.trim() !== text || text === '' || /[\r\n]/.test(text) || braces !== 2 * placeholders(text).length;
      });
      expect(bad).toEqual([]);
    },
  );
});

// Texts fixed by the product, kept exactly as they stand even where a rendering reads unlike the
// English (the Korean travel mode, the Japanese disconnect text).
describe('fixed texts', () => {
  const fixed: [string, string, string, string, string, string][] = [
    // key, zh, en, ja, ko, zhHant
    ['device_disconnected', '设备未连接', 'Device not connected', 'デバイスが切断されました', '장치가 연결되지 않음', '設備未連接'],
    ['debug_mode', '调试', 'Debug', 'デバッグモード', '디버그', '調試'],
    ['ya-gan-mo-shi', '压感模式', 'Pressure Sensing Mode', '圧感モード', '압력 모드', '壓感模式'],
    ['key_trigger_degree', '按下', 'Press', 'トリガーパーセント', '누름', '按下'],
    ['key_release_degree', '抬起', 'Release', 'リリースパーセント', '놓음', '抬起'],
    ['kalman_filter', '霍尔滤波', 'Hall Filter', 'カルマンフィルター', '칼만 필터', '霍爾濾波'],
    ['key_proof', '触底防误触', 'Bottom-out Anti-ghosting', 'キープルーフ', '키 프루프', '觸底防誤觸'],
    ['FunctionKeys', '自定义功能', 'Custom Functions', 'ファンクションキー', '기능 키', '自定義功能'],
    ['key_travel', '行程模式', 'Travel mode', '行程モード', '키 여행 모드', '行程模式'],
    ['enable_hs', '高速USB（8000Hz）', 'High-Speed USB (8000Hz)', '高速USB（8000Hz）', '고속 USB(8000Hz) 활성화', '高速USB（8000Hz）'],
    [
      'applied_config',
      '配置已应用，请确认无误后保存',
      'Configuration applied. Please verify and save.',
      '設定が適用されました。間違いがないことを確認してください。',
      '구성 적용됨, 오류가 없는지 확인하세요',
      '配置已應用，請確認無誤後保存',
    ],
    ['need_update_warning_2', '你可以前往', 'You can go to', '最新のファームウェアをダウンロードするには', '최신 펌웨어를 다운로드하려면', '你可以前往'],
    ['need_update_warning_3', '下载最新的固件，在', 'Download the latest firmware at', 'こちらへ', '여기', '下載最新的韌體，在'],
    [
      'need_update_warning_4',
      '查看固件更新教程',
      'Check the firmware update tutorial at',
      'ファームウェアアップデートのチュートリアルを見るには',
      '펌웨어 업데이트 튜토리얼을 보려면',
      '查看韌體更新教程',
    ],
    ['Brinvex', 'Brinvex V2', 'Brinvex V2', 'Brinvex V2', 'Brinvex V2', 'Brinvex V2'],
    ['Brinvex SE v2', 'Brinvex SE v2', 'Brinvex SE v2', 'Brinvex SE v2', 'Brinvex SE v2', 'Brinvex SE v2'],
    ['Tamsel', 'Tamsel', 'Tamsel', 'Tamsel', 'Tamsel', 'Tamsel'],
  ];
  it.each(fixed)('%s', (key, zh, en, ja, ko, zhHant) => {
    const k = key as keyof Catalogue;
    expect([catalogues.zh[k], catalogues.en[k], catalogues.ja[k], catalogues.ko[k], catalogues.zhHant[k]]).toEqual([
      zh,
      en,
      ja,
      ko,
      zhHant,
    ]);
  });

});
