#pragma once

#include <QtGlobal>
#include <algorithm>
#include <span>
#include <vector>

// A small, fast generator whose sequence depends on its seed alone, on every machine, so that a
// generated shop is the same shop every time. Never seeded from the clock.
class SplitMix
{
public:
    explicit SplitMix(quint64 seed) : m_state(seed) {}

    // An independent sequence for one thing (a member, a product) of one kind, so that its values
    // do not depend on the order in which things are generated.
    static SplitMix stream(quint64 seed, quint64 kind, quint64 index)
    {
        SplitMix mixer(seed ^ (kind * 0xD1B54A32D192ED03ULL));
        mixer.m_state ^= index * 0x9E3779B97F4A7C15ULL;
        return SplitMix(mixer.next());
    }

    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // In [0, 1).
    double uniform() { return double(next() >> 11) * 0x1.0p-53; }
    // In [0, n) for n > 0.
    int below(int n) { return int(((next() >> 32) * quint64(n)) >> 32); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(double p) { return uniform() < p; }
    // Leans toward the start of [0, n): the first entries of a list are the popular ones.
    int popular(int n) { const double u = uniform(); return int(u * u * n); }

    template <typename T>
    const T &pick(std::span<T> items) { return items[below(int(items.size()))]; }
    template <typename T, std::size_t N>
    const T &pick(const T (&items)[N]) { return items[below(int(N))]; }
    // An index drawn by weight, given the running sums of the weights.
    int weighted(const std::vector<int> &cumulative)
    {
        return int(std::upper_bound(cumulative.begin(), cumulative.end(), below(cumulative.back())) - cumulative.begin());
    }
    template <typename T>
    static std::vector<int> cumulative(std::span<const T> items, int T::*weight)
    {
        std::vector<int> sums;
        int sum = 0;
        for (const T &item : items)
            sums.push_back(sum += item.*weight);
        return sums;
    }

private:
    quint64 m_state;
};
