#pragma once

// Voices side by side, one per lane: lane types and the exact lane forms of
// the few helpers the voice needs. Every lane operation is the IEEE operation
// the scalar voice performs (add, multiply, divide, compare, convert), so a lane
// gives the scalar result bit for bit; min, max and clamp keep the standard
// library's argument order, which decides what a NaN gives.
//
// This header is compiled into one translation unit per instruction set.
// Everything here has internal linkage, so no copy built for a wider
// instruction set can stand in for the baseline one at link time; it uses
// nothing inline from elsewhere for the same reason: the 2^(j / 128) table
// of fastmath::exp2 is handed in. The unit sets HALVORN_LANES, the number of
// lanes: as many doubles as its vector registers hold, so that comparisons
// stay whole-vector instructions (GCC splits wider vectors' arithmetic but
// not their comparisons).

#include <cmath>
#include <cstdint>

#include <immintrin.h>

#if ! defined(HALVORN_LANES)
#error "HALVORN_LANES: the number of lanes of this unit"
#endif

// Four lanes with AVX2 and eight with AVX-512 take those sets' instructions
// where GCC's generic forms are slow.
#if defined(__AVX2__) && HALVORN_LANES == 4
#define HALVORN_LANES_AVX2 1
#else
#define HALVORN_LANES_AVX2 0
#endif
#if defined(__AVX512F__) && defined(__AVX512DQ__) && defined(__AVX512VL__) && HALVORN_LANES == 8
#define HALVORN_LANES_AVX512 1
#else
#define HALVORN_LANES_AVX512 0
#endif

namespace
{
namespace lanes
{
constexpr int width = HALVORN_LANES;

typedef double Real __attribute__ ((vector_size (8 * width)));
typedef float Single __attribute__ ((vector_size (4 * width)));
typedef int64_t Mask __attribute__ ((vector_size (8 * width))); // per lane all ones or zero, beside Real
typedef int32_t Int __attribute__ ((vector_size (4 * width)));  // ints, and masks beside Single
typedef uint32_t Unsigned __attribute__ ((vector_size (4 * width)));
typedef int64_t Long __attribute__ ((vector_size (8 * width)));
typedef uint64_t UnsignedLong __attribute__ ((vector_size (8 * width)));

inline Real real (double x)
{
    return Real {} + x;
}

inline Single single (float x)
{
    return Single {} + x;
}

inline Int integer (int32_t x)
{
    return Int {} + x;
}

inline Single toSingle (Real x)
{
    return __builtin_convertvector(x, Single);
}

// GCC's generic forms of these take several instructions each; AVX2 and
// AVX-512 have one (or two) for them. Masks are all ones or zero in every
// lane, so a blend on the top bit selects the same.
inline Real toReal (Single x)
{
#if HALVORN_LANES_AVX2
    return (Real) _mm256_cvtps_pd ((__m128) x);
#elif HALVORN_LANES_AVX512
    return (Real) _mm512_maskz_cvtps_pd (0xFF, (__m256) x);
#else
    return __builtin_convertvector(x, Real);
#endif
}

inline Int narrow (Mask m)
{
#if HALVORN_LANES_AVX2
    const __m256i evens = _mm256_setr_epi32 (0, 2, 4, 6, 0, 2, 4, 6);
    return (Int) _mm256_castsi256_si128 (_mm256_permutevar8x32_epi32 ((__m256i) m, evens));
#elif HALVORN_LANES_AVX512
    return (Int) _mm512_maskz_cvtepi64_epi32 (0xFF, (__m512i) m);
#else
    return __builtin_convertvector(m, Int);
#endif
}

inline Mask widen (Int m)
{
#if HALVORN_LANES_AVX2
    return (Mask) _mm256_cvtepi32_epi64 ((__m128i) m);
#elif HALVORN_LANES_AVX512
    return (Mask) _mm512_maskz_cvtepi32_epi64 (0xFF, (__m256i) m);
#else
    return __builtin_convertvector(m, Mask);
#endif
}

inline Real select (Mask m, Real a, Real b)
{
#if HALVORN_LANES_AVX2
    return (Real) _mm256_blendv_pd ((__m256d) b, (__m256d) a, (__m256d) m);
#elif HALVORN_LANES_AVX512
    return (Real) _mm512_mask_blend_pd (_mm512_movepi64_mask ((__m512i) m), (__m512d) b, (__m512d) a);
#else
    return m ? a : b;
#endif
}

inline Single select (Int m, Single a, Single b)
{
#if HALVORN_LANES_AVX2
    return (Single) _mm_blendv_ps ((__m128) b, (__m128) a, (__m128) m);
#elif HALVORN_LANES_AVX512
    return (Single) _mm256_blendv_ps ((__m256) b, (__m256) a, (__m256) m);
#else
    return m ? a : b;
#endif
}

inline Int select (Int m, Int a, Int b)
{
#if HALVORN_LANES_AVX2
    return (Int) _mm_blendv_ps ((__m128) b, (__m128) a, (__m128) m);
#elif HALVORN_LANES_AVX512
    return (Int) _mm256_blendv_ps ((__m256) b, (__m256) a, (__m256) m);
#else
    return m ? a : b;
#endif
}

inline bool any (Mask m)
{
#if HALVORN_LANES_AVX2
    return _mm256_movemask_pd ((__m256d) m) != 0;
#elif HALVORN_LANES_AVX512
    return _mm512_movepi64_mask ((__m512i) m) != 0;
#else
    for (int k = 0; k < width; ++k)
        if (m[k] != 0)
            return true;
    return false;
#endif
}

inline bool any (Int m)
{
#if HALVORN_LANES_AVX2
    return _mm_movemask_ps ((__m128) m) != 0;
#elif HALVORN_LANES_AVX512
    return _mm256_movemask_ps ((__m256) m) != 0;
#else
    for (int k = 0; k < width; ++k)
        if (m[k] != 0)
            return true;
    return false;
#endif
}

inline bool all (Mask m)
{
#if HALVORN_LANES_AVX2
    return _mm256_movemask_pd ((__m256d) m) == 15;
#elif HALVORN_LANES_AVX512
    return _mm512_movepi64_mask ((__m512i) m) == 0xFF;
#else
    for (int k = 0; k < width; ++k)
        if (m[k] == 0)
            return false;
    return true;
#endif
}

inline bool all (Int m)
{
#if HALVORN_LANES_AVX2
    return _mm_movemask_ps ((__m128) m) == 15;
#elif HALVORN_LANES_AVX512
    return _mm256_movemask_ps ((__m256) m) == 0xFF;
#else
    for (int k = 0; k < width; ++k)
        if (m[k] == 0)
            return false;
    return true;
#endif
}

// Whether every lane holds the same number.
inline bool uniform (Int c)
{
    return all (c == integer (c[0]));
}

// std::min (a, b), std::max (a, b) and std::clamp (v, lo, hi), lane by lane.
inline Real minOf (Real a, Real b)
{
    return select (b < a, b, a);
}

inline Real maxOf (Real a, Real b)
{
    return select (a < b, b, a);
}

inline Real clampOf (Real v, Real lo, Real hi)
{
    return select (v < lo, lo, select (hi < v, hi, v));
}

inline Single minOf (Single a, Single b)
{
    return select (b < a, b, a);
}

inline Single clampOf (Single v, Single lo, Single hi)
{
    return select (v < lo, lo, select (hi < v, hi, v));
}

inline Real copySign (Real magnitude, Real sign)
{
    const UnsignedLong signBit = UnsignedLong {} + (1ull << 63);
    const UnsignedLong m = (UnsignedLong) magnitude & ~signBit;
    const UnsignedLong s = (UnsignedLong) sign & signBit;
    return (Real) (m | s);
}

inline Real absOf (Real x)
{
    const UnsignedLong signBit = UnsignedLong {} + (1ull << 63);
    return (Real) ((UnsignedLong) x & ~signBit);
}

// Truncation toward zero of values known to lie well inside the int range.
inline Int truncate (Real x)
{
    return __builtin_convertvector(x, Int);
}

inline Int truncate (Single x)
{
    return __builtin_convertvector(x, Int);
}

// floor, exact for every double: whole numbers, |x| >= 2^52 and NaN stay.
inline Real floorOf (Real x)
{
#if HALVORN_LANES_AVX2
    return (Real) _mm256_floor_pd ((__m256d) x);
#elif HALVORN_LANES_AVX512
    return (Real) _mm512_maskz_roundscale_pd (0xFF, (__m512d) x, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
#else
    // Rounds |x| to a whole number through the 2^52 shifter, then steps down
    // where that went above x.
    constexpr double shifter = 4503599627370496.0;
    const Real a = absOf (x);
    const Real rounded = copySign ((a + shifter) - shifter, x);
    const Real whole = select (rounded > x, rounded - 1.0, rounded);
    return select (a < shifter, whole, x);
#endif
}

// Fraction of a phase in cycles: the lane form of wrapCycle (Cycle.h).
inline Real wrapCycle (Real s)
{
    const Mask usual = (s >= 0.0) & (s < 2.0);
    const Real wrapped = select (s < 1.0, s, s - 1.0);
    if (all (usual))
        return wrapped;
    const Real phase = s - floorOf (s);
    return select (usual, wrapped, select (phase == phase, phase, real (0.0)));
}

template <typename T, typename V, typename I> inline V gather (const T* base, I index)
{
    V out;
    for (int k = 0; k < width; ++k)
        out[k] = base[index[k]];
    return out;
}

inline Single gatherSingle (const float* base, Int index)
{
#if HALVORN_LANES_AVX2
    const __m128 all = _mm_castsi128_ps (_mm_set1_epi32 (-1));
    return (Single) _mm_mask_i32gather_ps (_mm_setzero_ps(), base, (__m128i) index, all, 4);
#elif HALVORN_LANES_AVX512
    return (Single) _mm256_mmask_i32gather_ps (_mm256_setzero_ps(), 0xFF, (__m256i) index, base, 4);
#else
    return gather<float, Single> (base, index);
#endif
}

inline Real gatherReal (const double* base, Int index)
{
#if HALVORN_LANES_AVX2
    const __m256d all = _mm256_castsi256_pd (_mm256_set1_epi64x (-1));
    return (Real) _mm256_mask_i32gather_pd (_mm256_setzero_pd(), base, (__m128i) index, all, 8);
#elif HALVORN_LANES_AVX512
    return (Real) _mm512_mask_i32gather_pd (_mm512_setzero_pd(), 0xFF, (__m256i) index, base, 8);
#else
    return gather<double, Real> (base, index);
#endif
}

// The lane form of fastmath::exp2 (table: its 2^(j / 128) values); lanes
// outside its range take the library's.
__attribute__ ((always_inline)) inline Real exp2Of (Real x, const double* table)
{
    const Mask inRange = absOf (x) < 1000.0;
    const Real safe = select (inRange, x, real (0.0));

    constexpr double shifter = 6755399441055744.0;
    const Real shifted = safe * 128.0 + shifter;
    const Real n = shifted - shifter;
    const Real r = safe - n * (1.0 / 128.0);
    const Int ni = narrow ((Long) shifted); // n, two's complement in the low bits
    const Int j = ni & 127;
    const Int k = (ni - j) >> 7;

    constexpr double c1 = 0.6931471805599453;
    constexpr double c2 = 0.2402265069591007;
    constexpr double c3 = 0.05550410866482158;
    constexpr double c4 = 0.009618129107628477;
    constexpr double c5 = 0.0013333558146428443;
    const Real r2 = r * r;
    const Real poly = r * ((c1 + r * c2) + r2 * ((c3 + r * c4) + r2 * c5));

    const Long scaleBits = (widen (k) + 1023) << 52;
    const Real scale = (Real) scaleBits;
    const Real t = gatherReal (table, j);
    Real result = (t + t * poly) * scale;
    if (! all (inRange))
        for (int lane = 0; lane < width; ++lane)
            if (! inRange[lane])
                result[lane] = std::exp2 (x[lane]);
    return result;
}

// The lane form of fastmath::tanh: each lane takes the branch its magnitude picks.
__attribute__ ((always_inline)) inline Real tanhOf (Real x, const double* exp2Table)
{
    const Real a = absOf (x);
    const Mask small = a < 0.5;
    const Mask medium = (a >= 0.5) & (a < 22.0);

    Real t = real (1.0);
    if (any (small))
    {
        const Real z = a * a;
        const Real z2 = z * z;
        const Real z4 = z2 * z2;
        const Real p01 = -0.3333333333333333 + z * 0.13333333333329825;
        const Real p23 = -0.05396825396361009 + z * 0.021869488297234514;
        const Real p45 = -0.008863229270067843 + z * 0.0035920334653723926;
        const Real p67 = -0.001454959384380466 + z * 0.0005849653729022644;
        const Real p89 = -0.00022107222975864633 + z * 5.946956589774769e-05;
        const Real p03 = p01 + z2 * p23;
        const Real p47 = p45 + z2 * p67;
        const Real p = (p03 + z4 * p47) + (z4 * z4) * p89;
        t = select (small, a + a * (z * p), t);
    }
    if (any (medium))
    {
        constexpr double twoLog2e = 2.8853900817779268;
        const Real e = exp2Of (select (medium, a, real (1.0)) * twoLog2e, exp2Table);
        t = select (medium, (e - 1.0) / (e + 1.0), t);
    }
    return select (a == a, copySign (t, x), x);
}
} // namespace lanes
} // namespace
