// Counted vector and row-accessible matrix of the bicubic spline routines.
// Both own one heap block each (the matrix also its table of row pointers)
// and leave their elements uninitialised. An allocation that fails throws
// std::bad_alloc from the constructor; nothing is left allocated then.
#pragma once

#include <cstddef>
#include <cstdint>

template <class T>
class NRVec {
public:
    std::int32_t Size;
    T* Elements;

    explicit NRVec(std::int32_t n) : Size(n), Elements(n > 0 ? new T[static_cast<std::size_t>(n)] : nullptr) {}
    ~NRVec() { delete[] Elements; }

    NRVec(const NRVec&) = delete;
    NRVec& operator=(const NRVec&) = delete;

    T& operator[](std::int32_t i) { return Elements[i]; }
    const T& operator[](std::int32_t i) const { return Elements[i]; }
    std::int32_t size() const { return Size; }
};

template <class T>
class NRMat {
public:
    std::int32_t RowCount;
    std::int32_t ColCount;
    T** Rows;

    // All rows lie in one block of n * m elements; row i starts i * m
    // elements after row 0.
    NRMat(std::int32_t n, std::int32_t m) : RowCount(n), ColCount(m), Rows(nullptr)
    {
        if (n <= 0) return;
        Rows = new T*[static_cast<std::size_t>(n)];
        try {
            Rows[0] = new T[static_cast<std::size_t>(n) * static_cast<std::size_t>(m > 0 ? m : 0)];
        } catch (...) {
            delete[] Rows;
            throw;
        }
        for (std::int32_t i = 1; i < n; ++i) Rows[i] = Rows[i - 1] + m;
    }
    ~NRMat()
    {
        if (Rows != nullptr) {
            delete[] Rows[0];
            delete[] Rows;
        }
    }

    NRMat(const NRMat&) = delete;
    NRMat& operator=(const NRMat&) = delete;

    T* operator[](std::int32_t i) { return Rows[i]; }
    const T* operator[](std::int32_t i) const { return Rows[i]; }
    std::int32_t nrows() const { return RowCount; }
    std::int32_t ncols() const { return ColCount; }
};
