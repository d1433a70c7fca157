// A list that keeps its newest elements: index 0 is the newest.
#ifndef GMLX_LIMITED_QUEUE_H
#define GMLX_LIMITED_QUEUE_H

#include <QList>

// One acceleration point: horizontal, then vertical value.
struct Coords {
    double x = 0.0;
    double y = 0.0;
};

template <typename T> class LimitedQueue : public QList<T> {
public:
    virtual ~LimitedQueue() = default;

    // 0 or less keeps everything.
    void setMaxSize(int maxSize) { m_maxSize = maxSize; }
    int maxSize() const { return m_maxSize; }

    // Inserts at the front and drops the element beyond the maximum.
    void pushElem(const T& element)
    {
        this->prepend(element);
        if (m_maxSize > 0 && this->size() > m_maxSize)
            this->removeAt(m_maxSize);
    }

private:
    int m_maxSize = 0;
};

#endif
