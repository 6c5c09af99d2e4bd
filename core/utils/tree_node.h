#pragma once
// A node of an n-ary tree that knows its parent and its depth.
//
// Nodes live in shared pointers (make them with Create); a node holds its children and only a
// weak link to its parent, so a parent that is gone reads as none.
//
//   auto root = TreeNode<std::string>::Create("R");
//   auto a = root->AddChildWithData("A");

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace Kestrova::Runtime::Data {

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Pointers and optionals can hold no data; other values always hold some.
template <class T>
bool DataIsAbsent(const T& data) {
    if constexpr (IsOptional<T>::value) {
        return !data.has_value();
    } else if constexpr (requires { data == nullptr; }) {
        return data == nullptr;
    } else {
        return false;
    }
}
}  // namespace detail

template <class T>
class TreeNode : public std::enable_shared_from_this<TreeNode<T>> {
    struct Key {};

  public:
    using Ptr = std::shared_ptr<TreeNode>;

    TreeNode(Key, T data) : data_(std::move(data)) {}
    static Ptr Create(T data) { return std::make_shared<TreeNode>(Key{}, std::move(data)); }

    const T& Data() const { return data_; }
    Ptr Parent() const { return parent_.lock(); }
    int Level() const { return level_; }
    const std::vector<Ptr>& Children() const { return children_; }

    // Null, with an error, outside the children.
    Ptr GetChild(int i) const {
        if (i < 0 || static_cast<size_t>(i) >= children_.size()) {
            engine::Log::Error(engine::Format("TreeNode : No child at {0}; the node has {1}", i,
                                              children_.size()));
            return nullptr;
        }
        return children_[static_cast<size_t>(i)];
    }

    // Makes this node the child's parent, one level deeper, and appends it. The child's own
    // descendants keep their levels.
    void AddChild(const Ptr& child) {
        if (!child) return;
        child->parent_ = this->weak_from_this();
        child->level_ = level_ + 1;
        children_.push_back(child);
    }

    Ptr AddChildWithData(T data) {
        Ptr child = Create(std::move(data));
        AddChild(child);
        return child;
    }

    // The removed child keeps its parent and level.
    bool RemoveChild(const Ptr& child) {
        for (auto it = children_.begin(); it != children_.end(); ++it) {
            if (*it == child) {
                children_.erase(it);
                return true;
            }
        }
        return false;
    }

    // Depth-first, pre-order: this node, then each child's subtree in child order.
    template <class Action>
    void Traverse(Action&& action) {
        std::vector<TreeNode*> stack{this};
        while (!stack.empty()) {
            TreeNode* node = stack.back();
            stack.pop_back();
            action(*node);
            for (size_t i = node->children_.size(); i-- > 0;)
                stack.push_back(node->children_[i].get());
        }
    }

    // Walks towards the root; a node without data answers false at once.
    bool TreeBranchContainsData(const T& data) const {
        Ptr keep;
        for (const TreeNode* node = this; node;) {
            if (detail::DataIsAbsent(node->data_)) return false;
            if (node->data_ == data) return true;
            keep = node->parent_.lock();
            node = keep.get();
        }
        return false;
    }

    // The data of this node and its ancestors, nodes without data skipped; root first when
    // topToBottom.
    std::vector<T> GetDataFromBranch(bool topToBottom) const {
        std::vector<T> out;
        Ptr keep;
        for (const TreeNode* node = this; node;) {
            if (!detail::DataIsAbsent(node->data_)) out.push_back(node->data_);
            keep = node->parent_.lock();
            node = keep.get();
        }
        if (topToBottom) std::reverse(out.begin(), out.end());
        return out;
    }

    bool IsLeaf() const { return children_.empty(); }

  private:
    const T data_;
    std::vector<Ptr> children_;
    std::weak_ptr<TreeNode> parent_;
    int level_ = 0;
};

}  // namespace Kestrova::Runtime::Data
