// Sets a text in smaller type where it would not fit the room it is given, so that a long text shows
// whole in a place of fixed size (a key's label, the header's status). The system's fonts, which the
// language chooses among, decide how wide a text is: the fit is measured on the page as drawn.
import { onBeforeUnmount, onMounted, watch, type Ref } from 'vue';
import { currentLanguage } from '../i18n';

/** The type shrinks in steps of this many pixels. */
const STEP = 0.5;

interface Fit {
  box: HTMLElement;
  text: HTMLElement;
  minimum: number;
}

/** The size of the content of `box`. */
function room(box: HTMLElement): { width: number; height: number } {
  const s = getComputedStyle(box);
  return {
    width: box.clientWidth - parseFloat(s.paddingLeft) - parseFloat(s.paddingRight),
    height: box.clientHeight - parseFloat(s.paddingTop) - parseFloat(s.paddingBottom),
  };
}

/** The size `text` takes, what runs out of it included. */
function extent(text: HTMLElement): { width: number; height: number } {
  return { width: Math.max(text.offsetWidth, text.scrollWidth), height: Math.max(text.offsetHeight, text.scrollHeight) };
}

function fits({ box, text }: Fit): boolean {
  const r = room(box);
  const e = extent(text);
  return e.width <= r.width && e.height <= r.height;
}

/** A search under way: the size tried now, the largest known to fit and the smallest known not to. */
export interface SizeSearch {
  size: number;
  minimum: number;
  best?: number;
  failed: number;
}

/**
 * After `trial` did or did not fit at its size: the next size to try, or the size it keeps (final).
 * From its first size it goes down in half pixels until one fits, then up while one still does; it
 * keeps the largest that fits, or `minimum` when none does.
 */
export function next_size(trial: SizeSearch, fitted: boolean): { size: number; final: boolean } {
  if (fitted) {
    trial.best = trial.size;
    const larger = trial.size + STEP;
    return larger < trial.failed ? { size: larger, final: false } : { size: trial.size, final: true };
  }
  trial.failed = trial.size;
  if (trial.best !== undefined) return { size: trial.best, final: true };
  const smaller = trial.size - STEP;
  return smaller >= trial.minimum ? { size: smaller, final: false } : { size: trial.minimum, final: true };
}

/**
 * Fits every text asked for at once, so that the page is laid out once per round for all of them
 * (a language change asks for every key's label): all are first set in their own size; each that
 * does not fit then tries a size in proportion, and from there half pixels down until it fits and up
 * while it still does.
 */
function fitAll(asked: Fit[]): void {
  const shown = asked.filter((f) => f.box.isConnected);
  for (const f of shown) f.box.style.fontSize = '';
  let trials: (Fit & SizeSearch)[] = shown
    .filter((f) => !fits(f))
    .flatMap((f) => {
      const natural = parseFloat(getComputedStyle(f.box).fontSize);
      if (natural - STEP < f.minimum) return [];
      const r = room(f.box);
      const e = extent(f.text);
      const ratio = Math.min(r.width / Math.max(e.width, 1), r.height / Math.max(e.height, 1));
      const guess = Math.min(Math.max(Math.floor((natural * ratio) / STEP) * STEP, f.minimum), natural - STEP);
      return [{ ...f, size: guess, failed: natural }];
    });
  while (trials.length > 0) {
    for (const t of trials) t.box.style.fontSize = `${t.size}px`;
    const results = trials.map((t) => next_size(t, fits(t)));
    for (const [i, t] of trials.entries()) {
      if (results[i].final) t.box.style.fontSize = `${results[i].size}px`;
      t.size = results[i].size;
    }
    trials = trials.filter((_, i) => !results[i].final);
  }
}

const asked = new Map<HTMLElement, Fit>();
let scheduled = false;
/** Fits `fit` with the others asked for in this task, before the page is drawn. */
function ask(fit: Fit): void {
  asked.set(fit.box, fit);
  if (scheduled) return;
  scheduled = true;
  queueMicrotask(() => {
    scheduled = false;
    const all = [...asked.values()];
    asked.clear();
    fitAll(all);
  });
}

// One observer for every box: a change of the font size leaves a box's size as it is, so that a fit
// never calls for another.
const observed = new Map<Element, () => void>();
let observer: ResizeObserver | undefined;
function observe(box: HTMLElement, refit: () => void): void {
  if (typeof ResizeObserver === 'undefined') return;
  observer ??= new ResizeObserver((entries) => entries.forEach((e) => observed.get(e.target)?.()));
  observed.set(box, refit);
  observer.observe(box);
}
function unobserve(box: HTMLElement): void {
  observed.delete(box);
  observer?.unobserve(box);
}

/**
 * Fits `text`, drawn inside `box`, to the content of `box`: gives `box` the largest font size, from
 * its own down to `minimum` in half pixels, at which `text` (which inherits it) is no wider and no
 * taller. `box` takes its size from its place, never from its text, and its font size is this
 * function's alone. Fits again when `content` or the language changes, and when `box` changes size.
 */
export function useFitFont(
  box: Ref<HTMLElement | undefined>,
  text: Ref<HTMLElement | undefined>,
  content: () => unknown,
  minimum: number,
): void {
  function refit(): void {
    if (box.value && text.value) ask({ box: box.value, text: text.value, minimum });
  }
  onMounted(() => {
    if (box.value) observe(box.value, refit);
  });
  watch(
    box,
    (element, before) => {
      if (before) unobserve(before);
      if (element) observe(element, refit);
    },
    { flush: 'post' },
  );
  onBeforeUnmount(() => {
    if (box.value) unobserve(box.value);
  });
  watch([content, currentLanguage], refit, { flush: 'post' });
}
