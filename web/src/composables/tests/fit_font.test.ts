import { describe, expect, it } from 'vitest';
import { next_size, type SizeSearch } from '../useFitFont';

/** Runs the search from `first` with the text fitting at `largest` px and below; answers the sizes tried and kept. */
function search(first: number, natural: number, minimum: number, largest: number): { tried: number[]; kept: number } {
  const trial: SizeSearch = { size: first, minimum, failed: natural };
  const tried: number[] = [];
  for (;;) {
    tried.push(trial.size);
    const { size, final } = next_size(trial, trial.size <= largest);
    if (final) return { tried, kept: size };
    trial.size = size;
  }
}

describe('the size search: the largest size below the natural one that fits, in half pixels', () => {
  const cases: { name: string; first: number; largest: number; tried: number[]; kept: number }[] = [
    { name: 'a first guess that fits goes up while the next still fits', first: 9, largest: 10, tried: [9, 9.5, 10, 10.5], kept: 10 },
    { name: 'a first guess that does not fit goes down until one does', first: 9, largest: 8, tried: [9, 8.5, 8], kept: 8 },
    { name: 'a fit just below the natural size stops short of it', first: 14, largest: 20, tried: [14, 14.5], kept: 14.5 },
    { name: 'nothing fits: the minimum', first: 9, largest: 6, tried: [9, 8.5, 8], kept: 8 },
    { name: 'only the minimum fits', first: 8.5, largest: 8, tried: [8.5, 8], kept: 8 },
  ];
  it.each(cases)('$name', ({ first, largest, tried, kept }) => {
    expect(search(first, 15, 8, largest)).toEqual({ tried, kept });
  });
});
