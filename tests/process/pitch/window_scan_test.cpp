// The loudest 50 ms of a layer's points is sought from every start and end
// on a point, but runs of them that cannot hold a louder span are passed
// over: the level read must be the very one that reading every start and
// end gives, bit for bit, on points of every shape, looped or not, at
// every rate they are played at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "process/pitch/key_pitch_oracle.h"

namespace qorv {
namespace {

namespace po = pitchoracle;

// The level of the loudest span read from every start and every end on a
// point, as LoudestPartDb defines it.
double EveryStartDb(const std::vector<std::int16_t>& points, double rate, double factor, std::int64_t loopFrom,
                    std::int64_t loopTo) {
  const std::size_t n = points.size();
  if (n == 0) return po::kSilent;
  std::vector<double> sums(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) sums[i + 1] = sums[i] + static_cast<double>(points[i]) * points[i];
  const bool looped = loopFrom >= 0 && loopTo > loopFrom && loopTo <= static_cast<std::int64_t>(n);
  const auto from = static_cast<std::size_t>(std::max<std::int64_t>(loopFrom, 0));
  const auto to = static_cast<std::size_t>(std::max<std::int64_t>(loopTo, 0));
  const double span = rate * 0.05 * (factor > 0 ? factor : 1.0 / 256);
  const std::size_t heard = looped ? to : n, length = to - from;
  const double pass = looped ? sums[to] - sums[from] : 0;
  const auto played = [&](std::size_t i) {
    if (!looped || i <= to) return sums[std::min(i, heard)];
    const std::size_t rest = i - to;
    return sums[to] + static_cast<double>(rest / length) * pass + sums[from + rest % length] - sums[from];
  };
  const double window = looped ? span : std::min(span, static_cast<double>(heard));
  const double lastStart = looped ? static_cast<double>(to - 1) : static_cast<double>(heard) - window;
  const auto playedTo = [&](double x) {
    const auto i = static_cast<std::size_t>(std::max(0.0, x));
    return played(i) + (std::max(0.0, x) - static_cast<double>(i)) * (played(i + 1) - played(i));
  };
  double loudest = 0;
  for (std::size_t at = 0; static_cast<double>(at) <= lastStart; ++at)
    loudest = std::max(loudest, playedTo(static_cast<double>(at) + window) - played(at));
  for (auto end = static_cast<std::size_t>(std::ceil(window)); static_cast<double>(end) - window <= lastStart; ++end) {
    const double start = static_cast<double>(end) - window;
    loudest = std::max(loudest, playedTo(start + window) - playedTo(start));
  }
  if (looped && span >= static_cast<double>(length)) loudest = std::max(loudest, pass * span / static_cast<double>(length));
  return loudest <= 0 ? po::kSilent : 10 * std::log10(loudest / span / (32768.0 * 32768.0));
}

// Points of one of a few shapes: noise or a sine under an envelope that
// rises, falls or bursts; silence with clicks; a level held throughout.
std::vector<std::int16_t> Shaped(std::mt19937_64& random, std::size_t n) {
  std::uniform_real_distribution<double> unit(0, 1);
  const int shape = static_cast<int>(random() % 6);
  const double peak = 32767 * std::pow(unit(random), 2);
  const double burstAt = unit(random) * static_cast<double>(n), burstWide = 1 + unit(random) * static_cast<double>(n) / 4;
  const double period = 2 + unit(random) * 200;
  std::vector<std::int16_t> points(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(n);
    double envelope = 1;
    if (shape == 0) envelope = std::exp(-6 * x);
    else if (shape == 1) envelope = x;
    else if (shape == 2) envelope = std::abs(static_cast<double>(i) - burstAt) < burstWide ? 1 : 0.05;
    else if (shape == 3) envelope = unit(random) < 0.002 ? 1 : 0;
    const double tone = shape == 4 ? std::sin(2 * M_PI * static_cast<double>(i) / period) : 2 * unit(random) - 1;
    points[i] = static_cast<std::int16_t>(std::lround(std::clamp(peak * envelope * (shape == 5 ? 1.0 : tone), -32768.0, 32767.0)));
  }
  return points;
}

TEST(WindowScan, ReadsTheLevelEveryStartGivesBitForBit) {
  std::mt19937_64 random(20270104);
  std::uniform_real_distribution<double> unit(0, 1);
  const std::vector<double> rates{7042, 10000, 12500, 22050, 27778, 31250, 44100, 50000};
  int read = 0;
  for (int c = 0; c < 4000; ++c) {
    const std::size_t n = 1 + static_cast<std::size_t>(std::pow(unit(random), 2) * (c % 10 == 0 ? 60000 : 6000));
    const std::vector<std::int16_t> points = Shaped(random, n);
    std::int64_t loopFrom = -1, loopTo = -1;
    if (random() % 2 == 0 && n >= 2) {
      loopTo = random() % 3 == 0 ? static_cast<std::int64_t>(n) : 1 + static_cast<std::int64_t>(random() % n);
      const std::int64_t longest = random() % 3 == 0 ? std::min<std::int64_t>(loopTo, 12) : loopTo;
      loopFrom = loopTo - 1 - static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(longest));
    }
    const double rate = rates[random() % rates.size()];
    const double factor = random() % 20 == 0 ? 0 : std::pow(2.0, (unit(random) * 2 - 1) * 9);
    po::HeardPoints heard;
    heard.points = points;
    heard.rate = rate;
    heard.loopFrom = loopFrom, heard.loopTo = loopTo;
    const double got = heard.DbAt(factor), want = EveryStartDb(points, rate, factor, loopFrom, loopTo);
    ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0)
        << "case " << c << ": " << n << " points, loop " << loopFrom << "-" << loopTo << ", rate " << rate << " at " << factor
        << ": read " << got << ", every start " << want;
    read += got != po::kSilent;
  }
  EXPECT_GT(read, 3000); // the cases read mostly sound, not silence
}

// A few points louder than the rest, at either end or in the middle of a
// one-shot or of a loop, short or long against the span: the run holding
// them is the one read.
TEST(WindowScan, FindsALoudRunWhereverItLies) {
  for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{2500}, std::size_t{4990}, std::size_t{4999}})
    for (const std::size_t wide : {std::size_t{1}, std::size_t{7}, std::size_t{300}})
      for (const bool looped : {false, true})
        for (const double factor : {1.0 / 300, 0.05, 1.0, 16.0}) {
          std::vector<std::int16_t> points(5000, 100);
          for (std::size_t i = at; i < std::min<std::size_t>(5000, at + wide); ++i) points[i] = 30000;
          po::HeardPoints heard;
          heard.points = points;
          heard.rate = 22050;
          if (looped) heard.loopFrom = 1000, heard.loopTo = 5000;
          const double got = heard.DbAt(factor), want = EveryStartDb(points, 22050, factor, heard.loopFrom, heard.loopTo);
          EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
              << "loud at " << at << " for " << wide << (looped ? " looped" : "") << " at " << factor << ": " << got << " vs " << want;
        }
}

} // namespace
} // namespace qorv
