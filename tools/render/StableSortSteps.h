#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>

// The steps std::stable_sort of libstdc++ (GCC 12) takes when it gets the
// whole buffer it asks for, half the range: each half sorted through the
// buffer (insertion sort of runs of seven, then merges of runs of doubling
// length into the buffer and back), then the halves merged through it. With
// a comparison that is no strict weak order the result depends on these
// steps, and std::stable_sort takes other steps, quietly, when that buffer
// cannot be had. This one takes its buffer first and throws std::bad_alloc
// when it cannot, so its result never depends on free memory.
namespace render::stableSortSteps
{
template <typename Iterator, typename Less> void insertionSort (Iterator first, Iterator last, Less less)
{
    if (first == last)
        return;
    for (Iterator i = first + 1; i != last; ++i)
    {
        auto value = std::move (*i);
        if (less (value, *first))
        {
            std::move_backward (first, i, i + 1);
            *first = std::move (value);
            continue;
        }
        Iterator hole = i;
        for (Iterator before = hole - 1; less (value, *before); --before)
        {
            *hole = std::move (*before);
            hole = before;
        }
        *hole = std::move (value);
    }
}

constexpr std::ptrdiff_t chunkSize = 7;

template <typename Iterator, typename Less> void chunkInsertionSort (Iterator first, Iterator last, Less less)
{
    while (last - first >= chunkSize)
    {
        insertionSort (first, first + chunkSize, less);
        first += chunkSize;
    }
    insertionSort (first, last, less);
}

// Merges two sorted runs into result, taking the second run's element only
// when it sorts before the first run's.
template <typename From, typename To, typename Less>
To moveMerge (From first1, From last1, From first2, From last2, To result, Less less)
{
    for (; first1 != last1 && first2 != last2; ++result)
    {
        if (less (*first2, *first1))
            *result = std::move (*first2++);
        else
            *result = std::move (*first1++);
    }
    return std::move (first2, last2, std::move (first1, last1, result));
}

// Merges neighbouring runs of step elements from [first, last) into result.
template <typename From, typename To, typename Less>
void mergeRuns (From first, From last, To result, std::ptrdiff_t step, Less less)
{
    while (last - first >= 2 * step)
    {
        result = moveMerge (first, first + step, first + step, first + 2 * step, result, less);
        first += 2 * step;
    }
    step = std::min<std::ptrdiff_t> (last - first, step);
    moveMerge (first, first + step, first + step, last, result, less);
}

template <typename Iterator, typename T, typename Less>
void mergeSortWithBuffer (Iterator first, Iterator last, T* buffer, Less less)
{
    const std::ptrdiff_t length = last - first;
    std::ptrdiff_t step = chunkSize;
    chunkInsertionSort (first, last, less);
    while (step < length)
    {
        mergeRuns (first, last, buffer, step, less);
        step *= 2;
        mergeRuns (buffer, buffer + length, first, step, less);
        step *= 2;
    }
}

// The final merge of the halves when the first is no longer than the
// second: the first goes to the buffer and is merged forward.
template <typename Iterator, typename T, typename Less>
void mergeForward (Iterator first, Iterator middle, Iterator last, T* buffer, Less less)
{
    T* bufferEnd = std::move (first, middle, buffer);
    T* from = buffer;
    for (; from != bufferEnd && middle != last; ++first)
    {
        if (less (*middle, *from))
            *first = std::move (*middle++);
        else
            *first = std::move (*from++);
    }
    std::move (from, bufferEnd, first);
}

// The final merge when the first half is longer: the second goes to the
// buffer and is merged backward from the end.
template <typename Iterator, typename T, typename Less>
void mergeBackward (Iterator first, Iterator middle, Iterator last, T* buffer, Less less)
{
    T* bufferEnd = std::move (middle, last, buffer);
    if (first == middle)
    {
        std::move_backward (buffer, bufferEnd, last);
        return;
    }
    if (buffer == bufferEnd)
        return;
    Iterator last1 = middle - 1;
    T* last2 = bufferEnd - 1;
    for (;;)
    {
        if (less (*last2, *last1))
        {
            *--last = std::move (*last1);
            if (last1 == first)
            {
                std::move_backward (buffer, last2 + 1, last);
                return;
            }
            --last1;
        }
        else
        {
            *--last = std::move (*last2);
            if (last2 == buffer)
                return;
            --last2;
        }
    }
}

// Sorts [first, last) as std::stable_sort does with its whole buffer of
// (size + 1) / 2 elements, which is taken first: std::bad_alloc when it
// cannot be had, with the range untouched.
template <typename Iterator, typename Less> void stableSort (Iterator first, Iterator last, Less less)
{
    using T = typename std::iterator_traits<Iterator>::value_type;
    const std::ptrdiff_t size = last - first;
    if (size == 0)
        return;
    const std::ptrdiff_t firstHalf = (size + 1) / 2;
    const std::unique_ptr<T[]> buffer (new T[(size_t) firstHalf]);

    const Iterator middle = first + firstHalf;
    mergeSortWithBuffer (first, middle, buffer.get(), less);
    mergeSortWithBuffer (middle, last, buffer.get(), less);
    if (firstHalf <= size - firstHalf)
        mergeForward (first, middle, last, buffer.get(), less);
    else
        mergeBackward (first, middle, last, buffer.get(), less);
}
} // namespace render::stableSortSteps
