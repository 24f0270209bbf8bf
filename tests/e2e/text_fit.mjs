// Whether every text on screen is shown whole and apart, read from the page as drawn (its fonts, its
// language, the window's size):
// - no text is cut short (an ellipsis, or a box that hides what runs out of it), none runs out of the
//   box it is drawn on or into that box's border or outline, none lies outside the window;
// - no two texts lie over each other, and nothing else of the same layer (the page, a dialog, a
//   menu) covers a text;
// - a text that wraps leaves no character alone on a line and breaks no word: not between two Latin
//   letters or digits, nor two Hangul syllables, nor inside a katakana word; a form label beside its
//   field does not wrap at all, or it no longer lines up with the field;
// - no grey text on a grey ground reads as disabled where nothing is disabled.
// Only what a user sees counts: hidden, transparent and zero-size texts are left out, and so is what
// a scroll area has scrolled out of view (or part of view).
import path from 'node:path';
import { screenshot } from './harness.mjs';

/**
 * Texts that break a rule on purpose, by rule and the CSS selector of an element holding them (for
 * `covered`, of the element over them). Every entry says why.
 */
export const DELIBERATE = [
  { rule: 'faint', selector: '.n-empty', why: 'an empty state is drawn faint, as the kit draws it' },
  { rule: 'covered', selector: '.selected-badge', why: "a selected key's translucent check mark sits in its corner" },
];

// Runs in the page. Answers one entry per text that breaks a rule: { text, problem }.
function findProblems(deliberate, language) {
  const TOLERANCE = 1;
  // Below this contrast, grey on grey reads as disabled; both counting as grey below this spread of
  // their red, green and blue.
  const MIN_CONTRAST = 3;
  const GREY_SPREAD = 40;
  const problems = [];
  const excepted = (el, rule) => deliberate.some((d) => d.rule === rule && el.closest(d.selector));
  // Computed styles, asked for once per element (and pseudo-element) in a check.
  const styles = new Map();
  function style(el, pseudo = '') {
    let byPseudo = styles.get(el);
    if (!byPseudo) styles.set(el, (byPseudo = {}));
    return (byPseudo[pseudo] ??= getComputedStyle(el, pseudo || null));
  }
  const opacityOf = new Map();
  /** The opacity an element is drawn with, its ancestors' included. */
  function opacity(el) {
    if (!el) return 1;
    if (!opacityOf.has(el)) opacityOf.set(el, Number(style(el).opacity) * opacity(el.parentElement));
    return opacityOf.get(el);
  }

  const hides = (s) => s.display === 'none' || s.visibility !== 'visible';
  function shown(el) {
    return !hides(style(el)) && opacity(el) >= 0.05;
  }
  const intersect = (a, b) => ({
    left: Math.max(a.left, b.left),
    top: Math.max(a.top, b.top),
    right: Math.min(a.right, b.right),
    bottom: Math.min(a.bottom, b.bottom),
  });
  const empty = (r) => r.right - r.left <= 0 || r.bottom - r.top <= 0;
  const outside = (r, box, give = TOLERANCE) =>
    r.left < box.left - give || r.top < box.top - give || r.right > box.right + give || r.bottom > box.bottom + give;
  // The padding box, which an element's overflow clips to.
  function paddingBox(el) {
    const r = el.getBoundingClientRect();
    const left = r.left + el.clientLeft;
    const top = r.top + el.clientTop;
    return { left, top, right: left + el.clientWidth, bottom: top + el.clientHeight };
  }
  const alpha = (c) => rgba(c)[3];
  /**
   * For an element drawn as a box (a ground, a border or an outline), the area its text must stay in:
   * inside its border and inside an outline drawn within it; else null.
   */
  function inkArea(el) {
    const s = style(el);
    const sides = ['Top', 'Right', 'Bottom', 'Left'].map((side) =>
      parseFloat(s[`border${side}Width`]) > 0 && s[`border${side}Style`] !== 'none' && alpha(s[`border${side}Color`]) > 0
        ? parseFloat(s[`border${side}Width`])
        : 0,
    );
    const outline = s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) > 0 && alpha(s.outlineColor) > 0;
    if (alpha(s.backgroundColor) === 0 && !outline && sides.every((w) => w === 0)) return null;
    const inset = outline ? Math.max(0, -parseFloat(s.outlineOffset)) : 0;
    const r = el.getBoundingClientRect();
    return {
      left: r.left + Math.max(sides[3], inset),
      top: r.top + Math.max(sides[0], inset),
      right: r.right - Math.max(sides[1], inset),
      bottom: r.bottom - Math.max(sides[2], inset),
      lined: outline || sides.some((w) => w > 0),
    };
  }

  // Colours, for the faint-text rule.
  function rgba(c) {
    const m = c.match(/rgba?\(([^)]*)\)/);
    if (!m) return [0, 0, 0, 0];
    const p = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
    return [p[0], p[1], p[2], p.length > 3 ? p[3] : 1];
  }
  const over = (top, under) => {
    const a = top[3];
    return [0, 1, 2].map((i) => top[i] * a + under[i] * (1 - a)).concat(1);
  };
  // The ground under an element's text: its own and its ancestors' backgrounds, with the grounds the
  // kit draws in ::before and ::after (a chosen menu entry's), over white.
  function background(el) {
    const layers = [];
    for (let e = el; e; e = e.parentElement) {
      const own = [style(e, '::after'), style(e, '::before')]
        .filter((p) => p.content !== 'none' && p.display !== 'none')
        .map((p) => rgba(p.backgroundColor))
        .concat([rgba(style(e).backgroundColor)])
        .filter((c) => c[3] > 0);
      layers.push(...own);
      if (own.some((c) => c[3] >= 1)) break;
    }
    return layers.reverse().reduce((under, c) => over(c, under), [255, 255, 255, 1]);
  }
  const grey = (c) => Math.max(...c.slice(0, 3)) - Math.min(...c.slice(0, 3)) < GREY_SPREAD;
  function luminance([r, g, b]) {
    const lin = (v) => ((v /= 255) <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4);
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
  }
  /** The contrast of grey text on a grey ground, or null for colours. */
  function greyContrast(el) {
    const bg = background(el);
    const fg = over([...over(rgba(style(el).color), bg).slice(0, 3), opacity(el)], bg);
    if (!grey(fg) || !grey(bg)) return null;
    const [a, b] = [luminance(fg), luminance(bg)].sort((x, y) => y - x);
    return (a + 0.05) / (b + 0.05);
  }
  const disabled = (el) => !!el.closest('[disabled], [aria-disabled="true"], [class*="disabled"]');

  // Line breaks inside a word: between two Latin letters or digits and between two Hangul syllables
  // always; between two katakana (the long-vowel mark among them) where the language's word breaks
  // see no word's end, as katakana words follow each other without a space (カルマン|フィルター).
  const LATIN = /[\p{Script=Latin}\p{Nd}]/u;
  const HANGUL = /\p{Script=Hangul}/u;
  const KATAKANA = /[\p{Script=Katakana}\u30fc]/u;
  const words = new Intl.Segmenter(language, { granularity: 'word' });
  function splitsWord(text, at) {
    const [before, after] = [text[at - 1], text[at]];
    if ((LATIN.test(before) && LATIN.test(after)) || (HANGUL.test(before) && HANGUL.test(after))) return true;
    if (!KATAKANA.test(before) || !KATAKANA.test(after)) return false;
    return ![...words.segment(text)].some((w) => w.index === at);
  }

  const graphemes = new Intl.Segmenter(undefined, { granularity: 'grapheme' });
  const range = document.createRange();
  /** The lines a text node is drawn on: { start, text }. */
  function lines(node) {
    const out = [];
    let line = null;
    for (const { segment, index } of graphemes.segment(node.data)) {
      if (/^\s+$/.test(segment)) {
        if (line) line.text += segment;
        continue;
      }
      range.setStart(node, index);
      range.setEnd(node, index + segment.length);
      const r = [...range.getClientRects()].find((x) => x.width > 0 && x.height > 0);
      if (!r) continue;
      if (!line || (r.top + r.bottom) / 2 > line.bottom) {
        line = { start: index, text: segment, bottom: r.bottom };
        out.push(line);
      } else {
        line.text += segment;
        line.bottom = Math.max(line.bottom, r.bottom);
      }
    }
    return out;
  }

  const viewport = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
  /**
   * The part of `r` a user sees, or null, and what cuts it: a scroll area cuts by design, a box
   * that hides its overflow, or the window's edge where nothing scrolls, cuts the text short.
   */
  function seen(el, r) {
    let part = r;
    let scrolled = false;
    let cut = null;
    for (let e = el; e && e !== document.documentElement; e = e.parentElement) {
      const s = style(e);
      const clipsX = s.overflowX !== 'visible';
      const clipsY = s.overflowY !== 'visible';
      if (!clipsX && !clipsY) continue;
      const pad = paddingBox(e);
      const box = {
        left: clipsX ? pad.left : -Infinity,
        right: clipsX ? pad.right : Infinity,
        top: clipsY ? pad.top : -Infinity,
        bottom: clipsY ? pad.bottom : Infinity,
      };
      const scrolls = /auto|scroll/.test(s.overflowX + s.overflowY);
      if (scrolls) {
        if (outside(part, box)) scrolled = true;
      } else if (!scrolled && !cut && outside(part, box)) {
        cut = 'is cut off by its box';
      }
      part = intersect(part, box);
      if (empty(part)) return { part: null, cut: null };
    }
    if (!scrolled && !cut && outside(part, viewport)) cut = 'runs out of the window';
    part = intersect(part, viewport);
    return { part: empty(part) ? null : part, cut };
  }

  // The page, or a dialog, menu or toast the kit puts beside it.
  function layerOf(el) {
    let layer = el;
    while (layer.parentElement && layer.parentElement !== document.body) layer = layer.parentElement;
    return layer;
  }

  const texts = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const el = node.parentElement;
    const text = node.data.replace(/\s+/g, ' ').trim();
    if (!text || !el || el.closest('script, style, noscript') || !shown(el)) continue;
    range.selectNodeContents(node);
    const rects = [...range.getClientRects()].filter((r) => r.width > 0 && r.height > 0);
    if (rects.length === 0) continue;
    const parts = [];
    const found = new Set();
    for (const r of rects) {
      const { part, cut } = seen(el, r);
      if (part) parts.push(part);
      if (cut) found.add(cut);
    }
    if (parts.length === 0) continue;

    for (let e = el; e && e !== document.body; e = e.parentElement) {
      const s = style(e);
      if (s.textOverflow === 'ellipsis' && e.scrollWidth > e.clientWidth + TOLERANCE) {
        found.add('is cut short with an ellipsis');
        break;
      }
      if (!/inline|contents/.test(s.display)) break;
    }
    // The box the text is drawn on: the nearest element that draws one. A border or an outline is
    // a line the text may not touch; a ground alone may not be left.
    for (let e = el; e && e !== document.body; e = e.parentElement) {
      const area = inkArea(e);
      if (!area) continue;
      if (parts.some((r) => outside(r, area, area.lined ? 0 : TOLERANCE))) found.add(area.lined ? "runs into its box's border or outline" : 'runs out of its box');
      break;
    }
    // Only a text drawn on more than one line is broken into lines, grapheme by grapheme.
    const wraps = rects.some((a) => rects.some((b) => (a.top + a.bottom) / 2 > b.bottom));
    const drawn = wraps ? lines(node) : [];
    if (drawn.length > 1) {
      for (const line of drawn) {
        if ([...graphemes.segment(line.text.trim())].length === 1) found.add(`leaves "${line.text.trim()}" alone on a line`);
      }
      for (const line of drawn.slice(1)) {
        if (/\s/.test(node.data[line.start - 1] ?? ' ')) continue;
        if (splitsWord(node.data, line.start)) {
          found.add(`breaks a word across lines at "${node.data.slice(Math.max(0, line.start - 4), line.start)}|${node.data.slice(line.start, line.start + 4)}"`);
        }
      }
      if (el.closest('.n-form-item--left-labelled .n-form-item-label')) found.add('wraps beside its field, out of line with it');
    }
    if (!disabled(el) && !excepted(el, 'faint')) {
      const ratio = greyContrast(el);
      if (ratio !== null && ratio < MIN_CONTRAST) found.add(`reads as disabled, grey on grey (contrast ${ratio.toFixed(1)}:1)`);
    }
    const layer = layerOf(el);
    // Whatever the pointer would hit on the text, at both ends and the middle of each line, must be
    // the text's own element or one that holds it; a dialog or a menu over the page is another layer.
    const covered = parts.some((p) =>
      [p.left + 1, (p.left + p.right) / 2, p.right - 1].some((x) => {
        const hit = document.elementFromPoint(x, (p.top + p.bottom) / 2);
        return hit && !hit.contains(el) && !el.contains(hit) && layerOf(hit) === layer && !excepted(hit, 'covered');
      }),
    );
    if (covered) found.add('is partly covered by another element');
    for (const problem of found) problems.push({ text, problem });
    texts.push({ text, el, parts, layer });
  }

  const OVERLAP = 2;
  for (let i = 0; i < texts.length; i += 1) {
    for (let j = i + 1; j < texts.length; j += 1) {
      const [a, b] = [texts[i], texts[j]];
      if (a.layer !== b.layer || excepted(a.el, 'overlap') || excepted(b.el, 'overlap')) continue;
      const hit = a.parts.some((p) =>
        b.parts.some((q) => {
          const x = intersect(p, q);
          return x.right - x.left > OVERLAP && x.bottom - x.top > OVERLAP;
        }),
      );
      if (hit) problems.push({ text: a.text, problem: `lies over "${b.text}"` });
    }
  }
  return problems;
}

// Runs in the page: shows it in `language` (a code of the interface), the status line and the open
// question dialog's texts set anew when given, waits until the page is still, then answers
// findProblems for it (with `tag`, the language's tag; none without one). Still: the fonts loaded, no
// transition of the page or the kit about to start or end (an element entering or leaving carries a
// class of the kind until it is done), no animation that ends still running (spinners go on), and so
// for two frames running. One call per language keeps the walk short.
//
// `status` is a message ({ key, params }) or a list of them, of which the widest in the language is
// shown; a parameter's value may itself be a message, looked up in the same language; a text is shown
// as it is. `dialog` gives the message keys of the open dialog's title, content and buttons (`no`,
// then `yes`, as drawn).
async function showAndCheck(language, tag, status, dialog, deliberate, limitMs) {
  const app = document.querySelector('#app').__vue_app__.config.globalProperties;
  const main = app.$pinia._s.get('main');
  const text = (m) =>
    typeof m === 'string'
      ? m
      : app.$t(m.key, Object.fromEntries(Object.entries(m.params ?? {}).map(([k, v]) => [k, typeof v === 'object' ? text(v) : v])));
  const statuses = status ? [status].flat() : [];
  // Shown in the language in force, the status must read as the walk expects it to.
  if (statuses.length > 0 && main.lang === language && !statuses.some((m) => text(m) === main.status_str)) {
    throw new Error(`the status reads "${main.status_str}", not ${statuses.map((m) => `"${text(m)}"`).join(' or ')}`);
  }
  main.setLang(language);
  if (statuses.length > 0) {
    const box = document.querySelector('.msgbox');
    const measure = document.createElement('canvas').getContext('2d');
    measure.font = getComputedStyle(box).font;
    const width = (m) => measure.measureText(text(m)).width;
    main.status_str = text(statuses.reduce((a, b) => (width(b) > width(a) ? b : a)));
  }
  if (dialog) {
    // The texts of a question were looked up once, as it opened: set them as that language shows them.
    await new Promise((resolve) => requestAnimationFrame(resolve));
    const d = document.querySelector('.n-dialog');
    if (!d) throw new Error('no dialog is open');
    const setText = (el, key) => {
      const node = el && [...el.childNodes].reverse().find((n) => n.nodeType === Node.TEXT_NODE && n.data.trim());
      if (!node) throw new Error(`the dialog shows no text for ${key}`);
      node.data = app.$t(key);
    };
    setText(d.querySelector('.n-dialog__title'), dialog.title);
    setText(d.querySelector('.n-dialog__content'), dialog.content);
    const buttons = [...d.querySelectorAll('.n-dialog__action .n-button__content')];
    [dialog.no, dialog.yes].forEach((key, i) => setText(buttons[i], key));
  }
  await document.fonts.ready;
  const still = () =>
    !document.querySelector('[class*="-enter-"], [class*="-leave-"]') &&
    document.getAnimations().every((a) => a.playState !== 'running' || a.effect?.getTiming().iterations === Infinity);
  const end = performance.now() + limitMs;
  for (let calm = 0; calm < 2; ) {
    await new Promise((resolve) => requestAnimationFrame(resolve));
    calm = still() ? calm + 1 : 0;
    if (performance.now() > end) throw new Error(`the page was not still within ${limitMs} ms`);
  }
  return tag ? findProblems(deliberate, tag) : [];
}

/** One line per problem: where, in which language, the text and what is wrong with it. */
export function describeProblems(problems) {
  return problems.map((p) => `${p.page} [${p.language}] "${p.text}": ${p.problem}`).join('\n');
}

const LANGUAGES = ['en', 'zh', 'zhHant', 'ja', 'ko'];
// TEXT_FIT_SCREENSHOTS=all saves every language's screenshot, to look at a page in each.
const EVERY_LANGUAGE_SHOWN = process.env.TEXT_FIT_SCREENSHOTS === 'all';
// The interface's language codes as language tags, for the word breaks of a language.
const TAGS = { en: 'en', zh: 'zh-Hans', zhHant: 'zh-Hant', ja: 'ja', ko: 'ko' };

/** Shows the page in `language`; answers its problems there unless `check` is false. */
function showIn(driver, language, { status, dialog }, check = true) {
  return driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     (${showAndCheck}).apply(null, [...arguments].slice(0, -1)).then(done, (e) => done({ failed: String(e) }));
     ${findProblems}`,
    language,
    check ? TAGS[language] : null,
    status ?? null,
    dialog ?? null,
    DELIBERATE,
    10000,
  );
}

/**
 * Checks the page as shown in each language, through the store's language setter (as the header's
 * select does), starting with the one in force (English), and ends in English again. Answers the
 * problems, each with `page` and `language`; a language with problems (with TEXT_FIT_SCREENSHOTS=all
 * every language) is also saved as the screenshot walk/<page>-<language>.png.
 *
 * The status line and an open question keep the language they were set in, while a user only ever
 * reads them in the language chosen before: `status` ({ key, params }, or a list of them of which the
 * widest in each language is shown) sets the status line in each language as the page would have,
 * and `dialog` ({ title, content, yes, no }, message keys) the open question dialog's texts.
 */
export async function checkEachLanguage(driver, page, shown = {}) {
  const found = [];
  // The status shown before, in English, shows again at the end.
  const before = await driver.executeScript(
    `return document.querySelector('#app').__vue_app__.config.globalProperties.$pinia._s.get('main').status_str;`,
  );
  for (const language of LANGUAGES) {
    const problems = await showIn(driver, language, shown);
    if (problems.failed) throw new Error(`${page} [${language}]: ${problems.failed}`);
    found.push(...problems.map((p) => ({ page, language, ...p })));
    if (problems.length > 0 || EVERY_LANGUAGE_SHOWN) await screenshot(driver, path.join('walk', `${page}-${language}`));
  }
  const back = await showIn(driver, 'en', { ...shown, status: shown.status && before }, false);
  if (back.failed) throw new Error(`${page} [en]: ${back.failed}`);
  return found;
}
