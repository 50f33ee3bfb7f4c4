/*
 * Keeps the value between 1 and the maximum by ignoring steps that would leave that range.
 */
#include "features/repairs/parts/part_quantity.h"

#include <algorithm>

void PartQuantity::setMax(int max)
{
    max = std::max(1, max);
    if (max == m_max)
        return;
    m_max = max;
    // With a value of 4, lowering the maximum from 5 to 3 brings the value to 3.
    m_value = std::min(m_value, m_max);
    emit changed();
}

void PartQuantity::increase()
{
    if (!canIncrease())
        return;
    ++m_value;
    emit changed();
}

void PartQuantity::decrease()
{
    if (!canDecrease())
        return;
    --m_value;
    emit changed();
}
