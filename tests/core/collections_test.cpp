/*
 * Checks the heap queue, the tree node, the comparison wrapper and the binary search that uses it.
 * The queue is tested from outside by draining it and from inside by checking the heap rule on its
 * items. The tree tests pin down what a node keeps when it is moved, removed or outlives its
 * parent. Tests that read log lines create a TestHost first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/comparison_comparer.h"
#include "core/utils/extensions.h"
#include "core/utils/heap_queue.h"
#include "core/utils/tree_node.h"
#include "engine/testing/test_host.h"

using namespace Kestrova::Runtime::Data;
using engine::testing::TestHost;
using Kestrova::Runtime::Extensions::ComparisonComparer;
using Kestrova::Runtime::Extensions::ListExtensions;

namespace {

// Orders by priority only; equal only when the name matches too. Has no <=>, so the queue must
// use CompareTo.
struct Job {
    int priority = 0;
    std::string name;
    // Gives -1, 0 or 1: priority 3 against 1 gives 1, and two jobs of equal priority give 0
    // whatever their names.
    int CompareTo(const Job& other) const {
        return priority < other.priority ? -1 : priority > other.priority;
    }
    bool operator==(const Job& other) const {
        return priority == other.priority && name == other.name;
    }
};

// The parent of item i sits at (i - 1) / 2, so items 1 and 2 both have item 0 above them. Only a
// child smaller than its parent breaks the rule; equal items are allowed, and a queue of one or
// none passes.
template <class T>
bool HeapOrdered(const HeapQueue<T>& queue) {
    const auto& items = queue.Items();
    for (size_t i = 1; i < items.size(); ++i)
        if (items[i] < items[(i - 1) / 2]) return false;
    return true;
}

// Empties the queue it is given, so checks on its contents have to come first.
std::vector<int> Drain(HeapQueue<int>& queue) {
    std::vector<int> out;
    while (!queue.IsEmpty()) out.push_back(queue.Pop());
    return out;
}

}  // namespace

TEST(HeapQueueTest, PopsInAscendingOrderAndKeepsTheHeapShape) {
    // Covers a single item, repeated values, negative numbers and a falling run in which each new
    // item is the smallest and has to rise to the top.
    const std::vector<std::vector<int>> cases = {
        {5, 3, 8, 1},
        {7},
        {2, 2, 1, 3, 1, 2},
        {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
        {-4, 0, -4, 9, 3, 3, 12, -1},
    };
    for (const auto& pushes : cases) {
        HeapQueue<int> queue;
        for (int v : pushes) {
            queue.Push(v);
            // Checked after each push, so a failure points to the push that broke the heap and not
            // to the final state.
            ASSERT_TRUE(HeapOrdered(queue));
        }
        EXPECT_EQ(queue.Count(), static_cast<int>(pushes.size()));
        EXPECT_EQ(queue.Peek(), *std::ranges::min_element(pushes));
        EXPECT_EQ(queue.First(), queue.Peek());
        std::vector<int> sorted = pushes;
        std::ranges::sort(sorted);
        EXPECT_EQ(Drain(queue), sorted);
        EXPECT_TRUE(queue.IsEmpty());
    }
}

TEST(HeapQueueTest, RemoveRestoresOrderInBothDirections) {
    struct Case {
        std::vector<int> pushes;
        int removed;
        std::vector<int> expected;
    };
    // In the first case the last element, 5, takes the place of 2 and has to sink below 4. The
    // later cases remove the root, the last element and the only element.
    const Case cases[] = {
        {{1, 2, 3, 4, 5}, 2, {1, 3, 4, 5}},
        // The heap is [1, 10, 2, 11, 12, 3, 4]: the last element, 4, lands below 10 and must rise.
        {{1, 10, 2, 11, 12, 3, 4}, 11, {1, 2, 3, 4, 10, 12}},
        {{1, 2, 3}, 1, {2, 3}},
        {{1, 2, 3}, 3, {1, 2}},
        {{4}, 4, {}},
    };
    for (const Case& c : cases) {
        HeapQueue<int> queue;
        for (int v : c.pushes) queue.Push(v);
        EXPECT_TRUE(queue.Remove(c.removed));
        EXPECT_TRUE(HeapOrdered(queue)) << c.removed;
        EXPECT_EQ(Drain(queue), c.expected) << c.removed;
    }

    HeapQueue<int> queue;
    for (int v : {3, 1, 2}) queue.Push(v);
    // Removing a value that is not there gives false and leaves the queue as it was.
    EXPECT_FALSE(queue.Remove(9));
    EXPECT_EQ(Drain(queue), (std::vector<int>{1, 2, 3}));
}

TEST(HeapQueueTest, OrdersByCompareToAndMatchesByEquality) {
    HeapQueue<Job> queue;
    queue.Push({3, "c"});
    queue.Push({1, "a"});
    queue.Push({2, "b"});

    EXPECT_TRUE(queue.Contains({1, "a"}));
    // Finding an item goes by ==, while its place in the heap goes by CompareTo. If CompareTo did
    // the finding, Remove could take out a different job of the same priority.
    EXPECT_FALSE(queue.Contains({1, "other"}));  // compares equal, is not equal
    EXPECT_FALSE(queue.Remove({2, "other"}));
    EXPECT_EQ(queue.Count(), 3);

    EXPECT_EQ(queue.Pop().name, "a");
    EXPECT_TRUE(queue.Remove({3, "c"}));
    EXPECT_EQ(queue.Pop().name, "b");
    EXPECT_TRUE(queue.IsEmpty());

    queue.Push({5, "x"});
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0);
}

TEST(HeapQueueTest, EmptyQueueReportsAndChangesNothing) {
    TestHost host;
    HeapQueue<int> queue;
    // A value other than 0, so that a failed TryPop or TryPeek that wrote a default into it would
    // show.
    int out = 42;
    EXPECT_FALSE(queue.TryPop(out));
    EXPECT_FALSE(queue.TryPeek(out));
    EXPECT_EQ(out, 42);
    // Without an item, Pop and Peek give the default value, which for int looks like a real 0.
    // Callers that must tell the two apart need TryPop, TryPeek or IsEmpty.
    EXPECT_EQ(queue.Pop(), 0);
    EXPECT_EQ(queue.Peek(), 0);
    EXPECT_TRUE(host.LogContains("HeapQueue : Pop on an empty queue"));
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(TreeNodeTest, TraversalLevelsAndBranches) {
    auto root = TreeNode<std::string>::Create("R");
    auto a = root->AddChildWithData("A");
    auto b = root->AddChildWithData("B");
    auto c = a->AddChildWithData("C");

    std::vector<std::string> visited;
    root->Traverse([&](TreeNode<std::string>& node) { visited.push_back(node.Data()); });
    // A node is visited before its children, and a whole branch before the next sibling: C, below
    // A, comes before B.
    EXPECT_EQ(visited, (std::vector<std::string>{"R", "A", "C", "B"}));

    EXPECT_EQ(root->Level(), 0);
    EXPECT_EQ(c->Level(), 2);
    EXPECT_EQ(c->Parent(), a);
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_EQ(root->GetChild(1), b);
    EXPECT_TRUE(c->IsLeaf());
    EXPECT_FALSE(a->IsLeaf());

    // True lists the branch from the root down, false from the node up.
    EXPECT_EQ(c->GetDataFromBranch(true), (std::vector<std::string>{"R", "A", "C"}));
    EXPECT_EQ(c->GetDataFromBranch(false), (std::vector<std::string>{"C", "A", "R"}));
    EXPECT_TRUE(c->TreeBranchContainsData("R"));
    EXPECT_TRUE(c->TreeBranchContainsData("C"));
    // A branch is the node and its ancestors. A is a sibling of B and so not part of it.
    EXPECT_FALSE(b->TreeBranchContainsData("A"));
}

TEST(TreeNodeTest, AddingAndRemovingChildren) {
    TestHost host;
    auto root = TreeNode<int>::Create(0);
    auto a = TreeNode<int>::Create(1);
    // C is added while A is still a root and so gets level 1. When A later moves below the root,
    // only A's own level is set.
    auto c = a->AddChildWithData(2);
    root->AddChild(a);
    EXPECT_EQ(a->Level(), 1);
    EXPECT_EQ(c->Level(), 1);  // descendants keep their levels

    auto stranger = TreeNode<int>::Create(9);
    // A node that is not a child gives false, and the child list stays as it was.
    EXPECT_FALSE(root->RemoveChild(stranger));
    EXPECT_TRUE(root->RemoveChild(a));
    EXPECT_TRUE(root->IsLeaf());
    EXPECT_EQ(a->Parent(), root);  // keeps its parent and level
    EXPECT_EQ(a->Level(), 1);

    EXPECT_EQ(root->GetChild(0), nullptr);
    EXPECT_EQ(root->GetChild(-1), nullptr);
    EXPECT_TRUE(host.LogContains("TreeNode : No child at 0"));

    // A child does not keep its parent alive. This was the last owner of the root, so A's branch
    // now begins at A itself.
    root.reset();  // a parent that is gone reads as none
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_FALSE(c->TreeBranchContainsData(0));
    EXPECT_EQ(c->GetDataFromBranch(true), (std::vector<int>{1, 2}));
}

TEST(TreeNodeTest, NodesWithoutDataAreSkippedAndStopTheSearch) {
    using Node = TreeNode<std::optional<std::string>>;
    auto root = Node::Create("R");
    auto blank = root->AddChildWithData(std::nullopt);
    auto leaf = blank->AddChildWithData("L");

    EXPECT_EQ(leaf->GetDataFromBranch(true), (std::vector<std::optional<std::string>>{"R", "L"}));
    // The search goes upwards from the node. "L" is found on the leaf before the blank node is
    // reached, but "R" lies beyond it.
    EXPECT_FALSE(leaf->TreeBranchContainsData("R"));  // the blank node answers false at once
    EXPECT_TRUE(leaf->TreeBranchContainsData("L"));
    EXPECT_FALSE(blank->TreeBranchContainsData("R"));
}

TEST(ComparisonComparerTest, WrapsTheFunctionAndServesBinarySearch) {
    TestHost host;
    // The order is reversed by y - x: Compare(1, 2) gives 1, which puts 2 before 1. The list
    // searched below has to be sorted by the same rule.
    ComparisonComparer<int> descending([](const int& x, const int& y) { return y - x; });
    EXPECT_GT(descending.Compare(1, 2), 0);
    EXPECT_EQ(descending.Compare(4, 4), 0);

    const std::vector<int> list = {9, 7, 5, 3};
    EXPECT_EQ(ListExtensions::BinarySearch(list, 5, descending), 2);
    // 6 is missing and would belong at index 2, before 5. The result is the complement ~2, or -3:
    // negative for a miss, and ~ applied again gives the insertion index.
    EXPECT_EQ(ListExtensions::BinarySearch(list, 6, descending), ~2);

    ComparisonComparer<int> missing(nullptr);
    EXPECT_TRUE(host.LogContains("ComparisonComparer : The argument comparison is missing"));
    // Without a function each pair compares as equal, so sorting or searching with it has no real
    // order to go by.
    EXPECT_EQ(missing.Compare(1, 2), 0);
}
