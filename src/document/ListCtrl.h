// CListCtrl: the item list the drawing fills for the layer bar, one text and one image
// index per item. The drawing only sees this model; the layer bar of the main window
// mirrors it into its widget (override the virtuals to follow each change).
#pragma once

#include "platform/String.h"

#include <vector>

class CListCtrl {
public:
    virtual ~CListCtrl() = default;

    int GetItemCount() const { return int(m_items.size()); }
    virtual void DeleteAllItems() { m_items.clear(); }
    // Inserts before position nItem (clamped to 0 .. count); returns the index used.
    virtual int InsertItem(int nItem, const CString& text, int nImage)
    {
        if (nItem < 0)
            nItem = 0;
        if (nItem > GetItemCount())
            nItem = GetItemCount();
        m_items.insert(m_items.begin() + nItem, Item{text, nImage});
        return nItem;
    }
    virtual void DeleteItem(int nItem)
    {
        if (nItem >= 0 && nItem < GetItemCount())
            m_items.erase(m_items.begin() + nItem);
    }
    // Empty text and image -1 for an index outside the list.
    CString GetItemText(int nItem) const { return valid(nItem) ? m_items[size_t(nItem)].text : CString(); }
    int GetItemImage(int nItem) const { return valid(nItem) ? m_items[size_t(nItem)].image : -1; }
    virtual void SetItemImage(int nItem, int nImage)
    {
        if (valid(nItem))
            m_items[size_t(nItem)].image = nImage;
    }

private:
    struct Item {
        CString text;
        int image = 0;
    };
    bool valid(int i) const { return i >= 0 && i < GetItemCount(); }
    std::vector<Item> m_items;
};
