// Grouping a page's characters into lines (see pdf_text.h for the rule).
//
// Upright characters are linked when their tops and their baselines each lie
// within the tolerance; a line is a connected group of links, so neither the
// order in which the PDF draws its text nor the character that happens to
// come first decides anything. The links are found on a grid of cells one
// tolerance wide in top and in baseline: the characters of one cell are all
// linked, cells two or more apart never are, and whether two neighbouring
// cells are linked is decided from their characters sorted by top. That keeps
// the whole grouping at O(n log n) in the characters of the page, whatever
// their positions.
#include "pdf/text_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <tuple>

namespace landuo::pdf::detail {
namespace {

constexpr float kTol = static_cast<float>(kSameLineTolerance);

// A character's top and baseline as the grouping compares them. Rotated and
// vertical characters have no baseline on the line: they count as an upright
// character of their size centred where they stand.
struct Place {
    float top = 0;
    float base = 0;
};

Place placeOf(const RawChar& c)
{
    if (c.upright)
        return {c.oy - static_cast<float>(kEmTop) * c.size, c.oy};
    const float top = (c.y0 + c.y1) / 2 - c.size / 2;
    return {top, top + static_cast<float>(kEmTop) * c.size};
}

// One total order over characters by everything they carry, top first: the
// result never depends on the order in which the characters came.
auto orderKey(const RawChar& c, const Place& p)
{
    return std::make_tuple(p.top, p.base, c.x0, c.x1, c.y0, c.y1, c.code, c.size, c.blank, c.upright);
}

// Left to right within a line, ties by the same total order.
auto rowKey(const RawChar& c, const Place& p)
{
    return std::make_tuple(c.x0, p.top, p.base, c.x1, c.y0, c.y1, c.code, c.size, c.blank, c.upright);
}

class DisjointSets {
public:
    explicit DisjointSets(std::size_t n) : parent_(n)
    {
        std::iota(parent_.begin(), parent_.end(), std::size_t {0});
    }
    std::size_t find(std::size_t i)
    {
        while (parent_[i] != i) {
            parent_[i] = parent_[parent_[i]];
            i = parent_[i];
        }
        return i;
    }
    void unite(std::size_t a, std::size_t b)
    {
        a = find(a);
        b = find(b);
        if (a != b)
            parent_[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<std::size_t> parent_;
};

std::int64_t cellOf(float v)
{
    // Clamped so that absurd coordinates of a damaged file stay integers.
    const double cell = std::floor(std::clamp(static_cast<double>(v), -1e12, 1e12) / kTol);
    return static_cast<std::int64_t>(cell);
}

struct Cell {
    std::int64_t top = 0, base = 0;   // cell coordinates
    std::size_t first = 0, last = 0;  // [first, last) of the characters sorted by cell, then top
    float minTop = 0, maxTop = 0, minBase = 0, maxBase = 0;
};

class UprightLinker {
public:
    UprightLinker(const std::vector<Place>& places, std::vector<std::size_t> members)
        : places_(places), members_(std::move(members))
    {
        // Sorted as compact keys: the comparisons stay in the cache on big pages.
        struct Key {
            std::int64_t top, base;
            float exactTop, exactBase;
            std::size_t i;
            bool operator<(const Key& o) const
            {
                return std::tie(top, base, exactTop, exactBase, i) <
                       std::tie(o.top, o.base, o.exactTop, o.exactBase, o.i);
            }
        };
        std::vector<Key> keys;
        keys.reserve(members_.size());
        for (std::size_t i : members_)
            keys.push_back({cellOf(places[i].top), cellOf(places[i].base), places[i].top, places[i].base, i});
        std::sort(keys.begin(), keys.end());
        for (std::size_t k = 0; k < keys.size(); ++k) {
            members_[k] = keys[k].i;
            const std::size_t i = members_[k];
            const Key& key = keys[k];
            const Place& p = places[i];
            if (cells_.empty() || cells_.back().top != key.top || cells_.back().base != key.base) {
                Cell cell;
                cell.top = key.top;
                cell.base = key.base;
                cell.first = k;
                cell.minTop = cell.maxTop = p.top;
                cell.minBase = cell.maxBase = p.base;
                cells_.push_back(cell);
            }
            Cell& cell = cells_.back();
            cell.last = k + 1;
            cell.maxTop = std::max(cell.maxTop, p.top);
            cell.minBase = std::min(cell.minBase, p.base);
            cell.maxBase = std::max(cell.maxBase, p.base);
        }
    }

    // The set of every upright character's line: index of its cell's group.
    std::vector<std::size_t> groups()
    {
        DisjointSets sets(cells_.size());
        static constexpr std::pair<int, int> kForward[] = {{0, 1}, {1, -1}, {1, 0}, {1, 1}};
        for (std::size_t a = 0; a < cells_.size(); ++a) {
            for (const auto& [dTop, dBase] : kForward) {
                const std::size_t b = findCell(cells_[a].top + dTop, cells_[a].base + dBase);
                if (b != kNone && linked(cells_[a], cells_[b], dTop, dBase))
                    sets.unite(a, b);
            }
        }
        std::vector<std::size_t> group(places_.size(), kNone);
        for (std::size_t c = 0; c < cells_.size(); ++c)
            for (std::size_t k = cells_[c].first; k < cells_[c].last; ++k)
                group[members_[k]] = sets.find(c);
        return group;
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

private:
    std::size_t findCell(std::int64_t top, std::int64_t base) const
    {
        const auto it = std::lower_bound(cells_.begin(), cells_.end(), std::make_pair(top, base),
                                         [](const Cell& c, const std::pair<std::int64_t, std::int64_t>& key) {
                                             return std::make_pair(c.top, c.base) < key;
                                         });
        if (it == cells_.end() || it->top != top || it->base != base)
            return kNone;
        return static_cast<std::size_t>(it - cells_.begin());
    }

    // Whether some character of `a` and some of `b` (the cell dTop, dBase
    // cells away) lie within the tolerance in top and in baseline.
    bool linked(const Cell& a, const Cell& b, int dTop, int dBase)
    {
        if (dTop == 0)
            return b.minBase - a.maxBase <= kTol;
        if (dBase == 0)
            return b.minTop - a.maxTop <= kTol;
        // Diagonal: the characters of `a` (sorted by top) whose top is within
        // the tolerance above q's; among them, the baseline nearest to q's.
        bestBase_.resize(a.last - a.first);
        for (std::size_t k = a.last; k-- > a.first;) {
            const float base = places_[members_[k]].base;
            const std::size_t j = k - a.first;
            if (k + 1 == a.last)
                bestBase_[j] = base;
            else
                bestBase_[j] =
                    dBase > 0 ? std::max(bestBase_[j + 1], base) : std::min(bestBase_[j + 1], base);
        }
        for (std::size_t k = b.first; k < b.last; ++k) {
            const Place& q = places_[members_[k]];
            const auto from =
                std::lower_bound(members_.begin() + static_cast<std::ptrdiff_t>(a.first),
                                 members_.begin() + static_cast<std::ptrdiff_t>(a.last), q.top - kTol,
                                 [&](std::size_t i, float top) { return places_[i].top < top; });
            if (from == members_.begin() + static_cast<std::ptrdiff_t>(a.last))
                continue;
            const float base = bestBase_[static_cast<std::size_t>(from - members_.begin()) - a.first];
            if (std::abs(q.base - base) <= kTol)
                return true;
        }
        return false;
    }

    const std::vector<Place>& places_;
    std::vector<std::size_t> members_;
    std::vector<Cell> cells_;
    std::vector<float> bestBase_;
};

}  // namespace

LineRanges groupIntoLines(std::vector<RawChar>& chars)
{
    // Coordinates from a damaged file may be anything; they must not upset the sorting.
    chars.erase(std::remove_if(chars.begin(), chars.end(),
                               [](const RawChar& c) {
                                   return !(std::isfinite(c.x0) && std::isfinite(c.x1) &&
                                            std::isfinite(c.y0) && std::isfinite(c.y1) &&
                                            std::isfinite(c.oy) && std::isfinite(c.size));
                               }),
                chars.end());
    const std::size_t n = chars.size();
    std::vector<Place> places(n);
    for (std::size_t i = 0; i < n; ++i)
        places[i] = placeOf(chars[i]);
    auto before = [&](std::size_t a, std::size_t b) {
        return orderKey(chars[a], places[a]) < orderKey(chars[b], places[b]);
    };

    // Upright characters: lines of linked tops and baselines.
    std::vector<std::size_t> upright, turned;
    for (std::size_t i = 0; i < n; ++i)
        (chars[i].upright ? upright : turned).push_back(i);
    std::vector<std::size_t> group = UprightLinker(places, upright).groups();

    // Top first, sorted as compact keys (top, baseline, left); the whole order
    // only on ties.
    auto sortTopFirst = [&](std::vector<std::size_t>& v) {
        struct Key {
            float top, base, x;
            std::size_t i;
        };
        std::vector<Key> keys;
        keys.reserve(v.size());
        for (std::size_t i : v)
            keys.push_back({places[i].top, places[i].base, chars[i].x0, i});
        std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
            if (std::tie(a.top, a.base, a.x) != std::tie(b.top, b.base, b.x))
                return std::tie(a.top, a.base, a.x) < std::tie(b.top, b.base, b.x);
            return before(a.i, b.i);
        });
        for (std::size_t k = 0; k < keys.size(); ++k)
            v[k] = keys[k].i;
    };
    // Rotated characters join the line of the upright character whose top is
    // nearest to theirs, within the tolerance (the upper one on a tie)...
    sortTopFirst(upright);
    sortTopFirst(turned);
    std::vector<std::size_t> alone;
    for (std::size_t i : turned) {
        const float top = places[i].top;
        const auto next = std::lower_bound(upright.begin(), upright.end(), top,
                                           [&](std::size_t u, float t) { return places[u].top < t; });
        std::size_t best = UprightLinker::kNone;
        float bestDistance = 0;
        if (next != upright.begin()) {
            const std::size_t above = *std::prev(next);
            bestDistance = top - places[above].top;
            if (bestDistance <= kTol)
                best = above;
        }
        if (next != upright.end()) {
            const float distance = places[*next].top - top;
            if (distance <= kTol && (best == UprightLinker::kNone || distance < bestDistance))
                best = *next;
        }
        if (best == UprightLinker::kNone)
            alone.push_back(i);
        else
            group[i] = group[best];
    }
    // ...the others form lines of their own, of tops within the tolerance of
    // their neighbours'.
    std::size_t nextGroup = n;
    for (std::size_t k = 0; k < alone.size(); ++k) {
        if (k == 0 || places[alone[k]].top - places[alone[k - 1]].top > kTol)
            ++nextGroup;
        group[alone[k]] = nextGroup;
    }

    // Every line's characters left to right; the lines by their first
    // character in the top-first order.
    struct RowKey {
        std::size_t group;
        float x;
        std::size_t i;
    };
    std::vector<RowKey> rows(n);
    for (std::size_t i = 0; i < n; ++i)
        rows[i] = {group[i], chars[i].x0, i};
    std::sort(rows.begin(), rows.end(), [&](const RowKey& a, const RowKey& b) {
        if (a.group != b.group)
            return a.group < b.group;
        if (a.x != b.x)
            return a.x < b.x;
        return rowKey(chars[a.i], places[a.i]) < rowKey(chars[b.i], places[b.i]);
    });
    std::vector<std::size_t> order(n);
    for (std::size_t k = 0; k < n; ++k)
        order[k] = rows[k].i;
    struct Span {
        std::size_t first, last, lead;  // range in `order`; the top-first character of the line
    };
    std::vector<Span> spans;
    for (std::size_t k = 0; k < n; ++k) {
        if (spans.empty() || group[order[k]] != group[order[spans.back().first]])
            spans.push_back({k, k, order[k]});
        Span& span = spans.back();
        span.last = k + 1;
        if (before(order[k], span.lead))
            span.lead = order[k];
    }
    std::sort(spans.begin(), spans.end(),
              [&](const Span& a, const Span& b) { return before(a.lead, b.lead); });

    std::vector<RawChar> sorted;
    sorted.reserve(n);
    LineRanges ranges;
    for (const Span& span : spans) {
        const bool hasText = std::any_of(order.begin() + static_cast<std::ptrdiff_t>(span.first),
                                         order.begin() + static_cast<std::ptrdiff_t>(span.last),
                                         [&](std::size_t i) { return !chars[i].blank; });
        if (!hasText)
            continue;
        const std::size_t first = sorted.size();
        for (std::size_t k = span.first; k < span.last; ++k)
            sorted.push_back(chars[order[k]]);
        ranges.emplace_back(first, sorted.size());
    }
    chars.swap(sorted);
    return ranges;
}

}  // namespace landuo::pdf::detail
