// CTreeCtrl: the item tree the drawing fills for the library bar, one text and two
// image indices (normal, selected) per item. The drawing only sees this model; the
// library bar of the main window mirrors it into its widget (override changed()).
#pragma once

#include "platform/String.h"

#include <algorithm>
#include <map>
#include <vector>

// An item of the tree; 0 is no item, and as a parent the invisible root.
using HTREEITEM = int;
constexpr HTREEITEM TVI_ROOT = 0;

class CTreeCtrl {
public:
    virtual ~CTreeCtrl() = default;

    // False while the control has no window: the drawing then leaves the tree alone.
    bool IsWindow() const { return m_window; }
    void setWindow(bool w) { m_window = w; }

    // Appends an item after the parent's last child; answers it.
    HTREEITEM InsertItem(const CString& text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT)
    {
        if (parent != TVI_ROOT && !m_items.count(parent))
            return 0;
        const HTREEITEM h = ++m_last;
        m_items[h] = Item{text, image, selectedImage, parent, {}};
        childrenOf(parent).push_back(h);
        changed();
        return h;
    }
    // The item and everything below it.
    bool DeleteItem(HTREEITEM h)
    {
        auto it = m_items.find(h);
        if (it == m_items.end())
            return false;
        for (HTREEITEM c : std::vector<HTREEITEM>(it->second.children))
            DeleteItem(c);
        std::vector<HTREEITEM>& siblings = childrenOf(m_items[h].parent);
        siblings.erase(std::remove(siblings.begin(), siblings.end(), h), siblings.end());
        if (m_selected == h)
            m_selected = 0;
        m_items.erase(h);
        changed();
        return true;
    }
    bool DeleteAllItems()
    {
        m_items.clear();
        m_roots.clear();
        m_selected = 0;
        changed();
        return true;
    }

    // Empty text and images -1 for no item.
    CString GetItemText(HTREEITEM h) const { return has(h) ? m_items.at(h).text : CString(); }
    bool GetItemImage(HTREEITEM h, int& image, int& selectedImage) const
    {
        image = selectedImage = -1;
        if (!has(h))
            return false;
        image = m_items.at(h).image;
        selectedImage = m_items.at(h).selectedImage;
        return true;
    }
    HTREEITEM GetParentItem(HTREEITEM h) const { return has(h) ? m_items.at(h).parent : 0; }
    // The children in order (the roots for TVI_ROOT).
    std::vector<HTREEITEM> GetChildren(HTREEITEM parent) const
    {
        if (parent == TVI_ROOT)
            return m_roots;
        return has(parent) ? m_items.at(parent).children : std::vector<HTREEITEM>();
    }
    // The whole tree shows expanded: visible items in display order, 0 after the last.
    HTREEITEM GetFirstVisibleItem() const { return m_roots.empty() ? 0 : m_roots.front(); }
    HTREEITEM GetNextVisibleItem(HTREEITEM h) const
    {
        if (!has(h))
            return 0;
        if (!m_items.at(h).children.empty())
            return m_items.at(h).children.front();
        for (HTREEITEM at = h; at != TVI_ROOT; at = m_items.at(at).parent) {
            const std::vector<HTREEITEM> siblings = GetChildren(m_items.at(at).parent);
            auto it = std::find(siblings.begin(), siblings.end(), at);
            if (it != siblings.end() && it + 1 != siblings.end())
                return *(it + 1);
        }
        return 0;
    }
    HTREEITEM GetSelectedItem() const { return m_selected; }
    bool SelectItem(HTREEITEM h)
    {
        if (h != 0 && !has(h))
            return false;
        m_selected = h;
        return true;
    }

protected:
    // Called after every change of the items.
    virtual void changed() {}

private:
    struct Item {
        CString text;
        int image = 0;
        int selectedImage = 0;
        HTREEITEM parent = 0;
        std::vector<HTREEITEM> children;
    };
    bool has(HTREEITEM h) const { return m_items.count(h) != 0; }
    std::vector<HTREEITEM>& childrenOf(HTREEITEM parent) { return parent == TVI_ROOT ? m_roots : m_items[parent].children; }

    std::map<HTREEITEM, Item> m_items;
    std::vector<HTREEITEM> m_roots;
    HTREEITEM m_last = 0;
    HTREEITEM m_selected = 0;
    bool m_window = true;
};

// The library bar as the drawing sees it: the holder of the library tree.
class CLibdialog {
public:
    virtual ~CLibdialog() = default;
    // The tree (control 1019 of the bar).
    virtual CTreeCtrl& tree() = 0;
};
